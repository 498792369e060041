#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/ServiceQueue.h"
#include "host/UrlOpener.h"

namespace host {

// Every result below arrives through the launch's ServiceQueue: on the game thread, between
// frames, never inside the call that asked for it.

// --- Video ads ---------------------------------------------------------------------------

enum class AdResult { Failed, Skipped, Finished };
const char* AdResultName(AdResult result);  // "Failed", "Skipped", "Finished"

class Ads {
public:
    virtual ~Ads() = default;
    // Whether `placement` could show a video now.
    virtual bool IsReady(const std::string& placement) const = 0;
    // Shows a video of `placement`; `done` gets how it ended (Failed when it was not ready).
    virtual void Show(const std::string& placement, std::function<void(AdResult)> done) = 0;
    // The default interstitial, when one is at hand; nothing is reported back.
    virtual void ShowInterstitial() = 0;
};

// --- In-app purchases --------------------------------------------------------------------

enum class ProductKind { Consumable, NonConsumable };

struct ProductDefinition {
    std::string id;
    ProductKind kind = ProductKind::Consumable;
};

// A product as the store knows it.
struct Product {
    std::string id;
    std::string storeProductId;  // the id in the store itself (for logs)
    ProductKind kind = ProductKind::Consumable;
    bool availableToPurchase = false;
    std::string title;
    double localizedPrice = 0.0;  // in isoCurrencyCode; 0 while unknown
    std::string isoCurrencyCode;  // ISO 4217, "USD"
};

// One completed purchase. A transaction is reported until the listener has taken it; a
// restore reports the permanent ones again with their first transaction id.
struct PurchaseEvent {
    std::string transactionId;
    std::string productId;
    int64_t utcMicros = 0;  // when it was bought
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable, ExistingPurchasePending, ProductUnavailable, SignatureInvalid,
    UserCancelled, PaymentDeclined, DuplicateTransaction, Unknown
};
const char* ReasonName(InitializationFailureReason reason);  // the enumerator's name
const char* ReasonName(PurchaseFailureReason reason);

// The game's side of the store, called through the queue.
class PurchaseListener {
public:
    virtual ~PurchaseListener() = default;
    virtual void OnInitialized(const std::vector<Product>& products) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    // Deliver the product. Returning counts as delivered: the store records it complete, in
    // the same durable write as what the listener stored (where the platform can).
    virtual void ProcessPurchase(const PurchaseEvent& purchase) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

// The listener a store was initialised with, for as long as that launch lasts.
class LaunchListener {
public:
    void Set(PurchaseListener& listener, const ServiceQueue& queue) {
        listener_ = &listener;
        launch_ = queue.Launch();
    }
    // Null before the current launch initialised the store.
    PurchaseListener* Get(const ServiceQueue& queue) const { return launch_ == queue.Launch() ? listener_ : nullptr; }

private:
    PurchaseListener* listener_ = nullptr;
    uint64_t launch_ = 0;
};

class Purchases {
public:
    virtual ~Purchases() = default;
    // Registers the products; the listener then hears OnInitialized or OnInitializeFailed,
    // followed by any purchase completed earlier and not yet delivered. The listener must
    // outlive the launch's queue (it is not called after the launch ends).
    virtual void Initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) = 0;
    // Starts buying a product. The player may still cancel; the listener hears either way.
    virtual void Buy(const std::string& productId) = 0;
    // Whether this platform restores purchases (only one phone platform does).
    virtual bool SupportsRestore() const = 0;
    virtual std::string PlatformName() const = 0;
    // Reports every permanent product bought on this account again through ProcessPurchase,
    // then `done(true)`; `done(false)` when the store could not be asked.
    virtual void Restore(std::function<void(bool)> done) = 0;
};

// --- Games service -----------------------------------------------------------------------

struct ScoreEntry {
    std::string userId;
    std::string userName;
    int64_t value = 0;
    int64_t rank = 0;  // 1 for the best
};

class GamesService {
public:
    // Boards keep each player's best; a page is the top of a board.
    static constexpr int kMaxPage = 25;

    virtual ~GamesService() = default;
    // The state the last delivered sign-in left.
    virtual bool IsSignedIn() const = 0;
    virtual void SignIn(std::function<void(bool)> done) = 0;
    // Kept when better than the player's best on `board`. `done` may be empty.
    virtual void ReportScore(const std::string& board, int64_t value, std::function<void(bool)> done) = 0;
    // Adds steps to an incremental achievement; `done` gets whether it was stored.
    virtual void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) = 0;
    // The player's steps of an achievement (0 when never incremented).
    virtual void LoadAchievementSteps(const std::string& id, std::function<void(bool, int64_t)> done) = 0;
    // Up to `count` (at most kMaxPage) best scores of a board, best first, with user names.
    virtual void LoadTopScores(const std::string& board, int count,
                               std::function<void(bool, std::vector<ScoreEntry>)> done) = 0;
    // The player's own line of a board; none when the player has no score there.
    virtual void LoadPlayerScore(const std::string& board,
                                 std::function<void(bool, std::optional<ScoreEntry>)> done) = 0;
    // The service's own screens.
    virtual void ShowLeaderboards() = 0;
    virtual void ShowAchievements() = 0;
};

// --- Links -------------------------------------------------------------------------------

// Where links opened by the game go: the browser, or only a record (host/UrlOpener.h).

// --- Cards ---------------------------------------------------------------------------

// A card a service puts over the game for the player to answer: the sandbox store's purchase
// sheet, the house ad break. The scene draws whichever is up; the window knows none of them.
struct ServiceCard {
    std::string title;
    std::string body;
    std::string note;                  // the small print
    std::vector<std::string> choices;  // its controls' labels, in order (one or two)
};

class ServicePrompt {
public:
    virtual ~ServicePrompt() = default;
    // The card to show this frame, or none.
    virtual std::optional<ServiceCard> Card() const = 0;
    // The player picked choices[index] of the card shown.
    virtual void Choose(size_t index) = 0;
};

// The services of the platform for the game, with the queue their results come back on.
// The providers outlive launches; the queue ends each launch's deliveries with it.
// Where the replay of each finished run goes, to be verified and counted by a games server.
class RunPoster {
public:
    virtual ~RunPoster() = default;
    // The replay's bytes with what it claims; queued, never blocking the frame.
    virtual void PostRun(std::string replay, int score, int experience) = 0;
};

// The best verified runs a games server keeps, to be watched again.
class ReplayLibrary {
public:
    virtual ~ReplayLibrary() = default;
    // The replay's bytes of the best verified run of a board entry's player (ScoreEntry::userId);
    // false when there is none or no good answer.
    virtual void LoadBestRun(const std::string& userId, std::function<void(bool, std::string)> done) = 0;
};

// Where a run is watched: the window, which leaves the game for the run and comes back to it.
class RunViewer {
public:
    virtual ~RunViewer() = default;
    virtual void Watch(std::string replay) = 0;  // called from a frame; plays after it
};

struct Services {
    ServiceQueue queue;
    Ads* ads = nullptr;
    Purchases* purchases = nullptr;
    GamesService* games = nullptr;
    RunPoster* runs = nullptr;  // none: runs are not posted anywhere
    ReplayLibrary* replays = nullptr;  // with a viewer: the board's rows offer their runs to watch
    RunViewer* viewer = nullptr;
    UrlOpener* urls = nullptr;
    std::vector<ServicePrompt*> prompts;  // asked for a card every frame, first card shown
};

}  // namespace host
