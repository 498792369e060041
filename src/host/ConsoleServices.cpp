/*
 * Plays the ads, store and games service with preset outcomes and appends accepted requests to one
 * shared ServiceRecord. Answers travel through the ServiceQueue instead of being called directly.
 * Buying and restoring need Initialize first, since it supplies the listener and the product list;
 * scores and steps are taken only while signed in.
 */
#include "host/ConsoleServices.h"

#include "host/Registry.h"
#include "host/SandboxCatalogue.h"

namespace host {

namespace {

std::string JsonStrings(const std::vector<std::string>& items) {
    std::string json = "[";
    for (size_t k = 0; k < items.size(); ++k) {
        if (k) json += ',';
        json += ToJson(Value(items[k]));
    }
    return json + "]";
}

std::string JsonPairs(const std::vector<std::pair<std::string, int64_t>>& items) {
    std::string json = "[";
    for (size_t k = 0; k < items.size(); ++k) {
        // Two pairs (a, 5) and (b, 7) give [["a",5],["b",7]]; an empty list gives [].
        json += (k ? ",[" : "[") + ToJson(Value(items[k].first)) + "," + std::to_string(items[k].second) + "]";
    }
    return json + "]";
}

}  // namespace

std::string ServiceRecord::Json() const {
    return "{\"ads\":" + JsonStrings(ads) + ",\"purchases\":" + JsonStrings(purchases) +
           ",\"urls\":" + JsonStrings(urls) + ",\"scores\":" + JsonPairs(scores) +
           ",\"achievements\":" + JsonPairs(achievements) + "}";
}

// --- Ads ---

bool ConsoleAds::IsReady(const std::string&) const { return ready; }

void ConsoleAds::Show(const std::string& placement, std::function<void(AdResult)> done) {
    auto report = queue_.Later(std::move(done));
    // A refused video is not recorded and leaves `next` alone, so the preset result waits for the
    // next video that can be shown.
    if (!ready) return report(AdResult::Failed);
    ServiceRecord::Add(record_.ads, placement);
    const AdResult result = next;
    next = AdResult::Finished;
    report(result);
}

void ConsoleAds::ShowInterstitial() {
    if (ready) ServiceRecord::Add(record_.ads, "interstitial");
}

// --- Purchases ---

void ConsolePurchases::Initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) {
    listener_.Set(listener, queue_);
    products_ = SandboxProducts(products);
    // The callback carries its own copy of the products but only a reference to the listener,
    // which must still exist when the queue runs it.
    queue_.Post([&listener, products = products_] { listener.OnInitialized(products); });
}

void ConsolePurchases::Buy(const std::string& productId) {
    PurchaseListener* listener = listener_.Get(queue_);
    // The preset outcome is spent and the id recorded before any check. With `next` at Cancelled,
    // buying an unknown id reports ProductUnavailable, and the purchase after it is Bought.
    const Outcome outcome = next;
    next = Outcome::Bought;
    ServiceRecord::Add(record_.purchases, productId);
    const Product* product = listener ? FindProduct(products_, productId) : nullptr;
    if (!listener) return;  // nobody to tell: the game never initialised this launch
    // An unknown id still needs a Product to report, so one is made up that carries the id in both
    // id fields.
    Product failed;
    if (product) failed = *product;
    else failed.id = failed.storeProductId = productId;
    auto fail = [&](PurchaseFailureReason reason) {
        // Captured by value, because `failed` and `reason` are gone by the time a queued callback
        // runs.
        queue_.Post([listener, failed, reason] { listener->OnPurchaseFailed(failed, reason); });
    };
    // Availability is checked before the preset outcome, so it decides the reason when both would
    // fail.
    if (!product || !product->availableToPurchase) return fail(PurchaseFailureReason::ProductUnavailable);
    if (outcome == Outcome::Cancelled) return fail(PurchaseFailureReason::UserCancelled);
    if (outcome == Outcome::Failed) return fail(PurchaseFailureReason::PaymentDeclined);
    // The counter moves only on success: the first completed purchase is console-1, whatever
    // failed before it.
    const PurchaseEvent event{"console-" + std::to_string(++transactions_), productId, 0};
    if (product->kind == ProductKind::NonConsumable) permanent_.push_back(event);
    queue_.Post([listener, event] { listener->ProcessPurchase(event); });
}

void ConsolePurchases::Restore(std::function<void(bool)> done) {
    auto report = queue_.Later(std::move(done));
    PurchaseListener* listener = listener_.Get(queue_);
    if (!listener) return report(false);
    // Each kept event is sent again with its first transaction id, queued ahead of the final
    // report. Having nothing to restore still counts as success.
    for (const PurchaseEvent& event : permanent_) {
        queue_.Post([listener, event] { listener->ProcessPurchase(event); });
    }
    report(true);
}

// --- Games service ---

void ConsoleGamesService::SetSignInWorks(bool works) {
    signInWorks_ = works;
    // Switching it back on does not sign the player in; that takes another SignIn.
    if (!works) signedIn_ = false;
}

void ConsoleGamesService::SignIn(std::function<void(bool)> done) {
    // The state changes when the answer arrives, as it would from a real service.
    queue_.Post([this, done = std::move(done)] {
        // The switch is read when the answer is delivered, so a change made after the request
        // still decides it.
        signedIn_ = signInWorks_;
        if (done) done(signedIn_);
    });
}

void ConsoleGamesService::ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) {
    auto report = queue_.Later(std::move(done));
    if (!signedIn_) return report(false);
    ServiceRecord::Add(record_.scores, board, value);
    // A first score is stored whatever its value, later ones only if higher: 50, 30, 80 leave a
    // best of 50, 50, 80, while the record holds all three.
    auto [it, added] = best_.emplace(board, value);
    if (!added && value > it->second) it->second = value;
    report(true);
}

void ConsoleGamesService::IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) {
    auto report = queue_.Later(std::move(done));
    if (!signedIn_ || steps < 0) return report(false);
    ServiceRecord::Add(record_.achievements, id, steps);
    steps_[id] += steps;
    report(true);
}

void ConsoleGamesService::LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) {
    auto report = queue_.Later(std::move(done));
    const auto it = steps_.find(id);
    // An achievement without steps is a success with 0; being signed out is a failure with 0.
    report(signedIn_, signedIn_ && it != steps_.end() ? it->second : 0);
}

std::optional<ScoreEntry> ConsoleGamesService::Own(const std::string& board) const {
    const auto it = best_.find(board);
    if (it == best_.end()) return std::nullopt;
    return ScoreEntry{kPlayerId, kPlayerName, it->second, 1};
}

void ConsoleGamesService::LoadTopScores(const std::string& board, int count,
                                        std::function<void(bool, std::vector<ScoreEntry>)> done) {
    auto report = queue_.Later(std::move(done));
    std::vector<ScoreEntry> top;
    // A count of zero or less gives an empty list but still reports success.
    if (const auto own = Own(board); own && count > 0 && signedIn_) top.push_back(*own);
    report(signedIn_, top);
}

void ConsoleGamesService::LoadPlayerScore(const std::string& board,
                                          std::function<void(bool, std::optional<ScoreEntry>)> done) {
    auto report = queue_.Later(std::move(done));
    report(signedIn_, signedIn_ ? Own(board) : std::nullopt);
}

void ConsoleServices::Install(Services& services) {
    // Only addresses are handed over, so this object must outlive every use of `services`.
    services.ads = &ads;
    services.purchases = &purchases;
    services.games = &games;
    services.urls = &urls;
}

}  // namespace host
