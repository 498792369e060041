// The services' queue and the console doubles: results come later, on the game thread,
// between frames, and only to the launch that asked.
#include <gtest/gtest.h>

#include <thread>

#include "GameFixture.h"
#include "host/ConsoleServices.h"
#include "host/HouseAds.h"

namespace {

using host::AdResult;
using host::ConsolePurchases;
using host::Product;
using host::ProductKind;
using host::PurchaseEvent;
using host::PurchaseFailureReason;

// Writes down what the store told the game.
struct StoreListener final : host::PurchaseListener {
    // A new list replaces the old one, while deliveries and failures pile up until a test clears
    // them.
    void OnInitialized(const std::vector<Product>& list) override { products = list; }
    void OnInitializeFailed(host::InitializationFailureReason) override { ++initFailures; }
    void ProcessPurchase(const PurchaseEvent& event) override { delivered.push_back(event); }
    // Each failure is flattened to "id:reason", such as "vexacoinpackone:UserCancelled", so that a
    // case can state what it expects as one string.
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
        failures.push_back(product.id + ":" + host::ReasonName(reason));
    }

    std::vector<Product> products;
    std::vector<PurchaseEvent> delivered;
    std::vector<std::string> failures;
    int initFailures = 0;
};

// Tests read the answer by position: index 0 is a product the store double sells, index 2 one it
// does not know.
const std::vector<host::ProductDefinition> kProducts = {
    {"vexacoinpackone", ProductKind::Consumable},
    {"vexadoublexp", ProductKind::NonConsumable},
    {"notsold", ProductKind::Consumable},
};

// Each test starts with an initialised store: the product list is asked for and pumped through
// before the body runs, so a body sees only the results of its own calls.
class ServiceDoubles : public ::testing::Test {
protected:
    void SetUp() override {
        doubles.purchases.Initialize(kProducts, listener);
        queue.Pump();
    }

    // Declared before the doubles, which are built on it: members are made in this order and
    // destroyed in reverse, so the queue outlives them.
    host::ServiceQueue queue;
    host::ConsoleServices doubles{queue};
    StoreListener listener;
};

// A pump runs what was waiting when it began. Delivering 1 posts 2 from inside the first pump,
// which still ends with {1}; the second pump gives {1, 2}. If a pump ran until the queue was
// empty, a delivery that kept posting would never let the frame go on.
TEST(ServiceQueue, DeliversOnlyAtThePumpAndWhatADeliveryPostsWaitsAFrame) {
    host::ServiceQueue queue;
    std::vector<int> seen;
    auto later = queue.Later(std::function<void(int)>([&](int n) {
        seen.push_back(n);
        if (n == 1) queue.Post([&] { seen.push_back(2); });
    }));
    later(1);
    EXPECT_TRUE(seen.empty());
    queue.Pump();
    EXPECT_EQ(seen, std::vector<int>({1}));
    queue.Pump();
    EXPECT_EQ(seen, std::vector<int>({1, 2}));
}

// One wrapped callback is used in both orders: called before the launch ends, so it is already
// queued, and called after. Neither call may run or stay in the queue.
TEST(ServiceQueue, AResultOfAnEndedLaunchIsDropped) {
    host::ServiceQueue queue;
    int calls = 0;
    auto early = queue.Later(std::function<void()>([&] { ++calls; }));
    early();            // waiting when the launch ends
    queue.EndLaunch();
    early();            // arrives after it ended
    queue.Pump();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(queue.Waiting(), 0u);
}

TEST(ServiceQueue, AWorkerThreadsResultRunsOnThePumpingThread) {
    host::ServiceQueue queue;
    std::thread::id ranOn;
    auto done = queue.Later(std::function<void(bool)>([&](bool) { ranOn = std::this_thread::get_id(); }));
    std::thread worker([&] { done(true); });
    // Joining first means the worker's call is over before ranOn is read. A default thread id
    // stands for no thread, so the check after it proves the callback has not run on the worker.
    worker.join();
    EXPECT_EQ(ranOn, std::thread::id());
    queue.Pump();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ServiceDoubles, AdsReportTheSetResultOnceThenFinished) {
    std::vector<AdResult> results;
    auto show = [&] { doubles.ads.Show("rewardedVideo", [&](AdResult r) { results.push_back(r); }); };
    // The set result serves one video: the second show gets Finished without anyone setting it.
    doubles.ads.next = AdResult::Skipped;
    show();
    EXPECT_TRUE(results.empty()) << "reported inside Show";
    queue.Pump();
    show();
    // Turned off after the second show was asked for but before its pump. That show still reports
    // Finished, so its result is settled at the call; the third show, asked for while not ready,
    // reports Failed.
    doubles.ads.ready = false;
    EXPECT_FALSE(doubles.ads.IsReady("rewardedVideo"));
    show();
    doubles.ads.ShowInterstitial();
    queue.Pump();
    EXPECT_EQ(results, std::vector<AdResult>({AdResult::Skipped, AdResult::Finished, AdResult::Failed}));
    // A video that could not show was never shown.
    EXPECT_EQ(doubles.record.ads, std::vector<std::string>({"rewardedVideo", "rewardedVideo"}));
}

TEST_F(ServiceDoubles, InitialisingGivesPricesAndMarksUnknownProductsUnavailable) {
    ASSERT_EQ(listener.products.size(), 3u);
    EXPECT_EQ(listener.products[0].id, "vexacoinpackone");
    EXPECT_TRUE(listener.products[0].availableToPurchase);
    EXPECT_GT(listener.products[0].localizedPrice, 0.1);
    EXPECT_EQ(listener.products[0].isoCurrencyCode, "USD");
    // A product the store does not know stays in the list, at price 0 and not for sale, so the
    // listener still gets one entry for each definition.
    EXPECT_FALSE(listener.products[2].availableToPurchase);
    EXPECT_EQ(listener.products[2].localizedPrice, 0.0);
}

TEST_F(ServiceDoubles, EachPurchaseOutcomeReachesTheListenerAfterTheCall) {
    struct Case {
        ConsolePurchases::Outcome outcome;
        const char* product;
        const char* failure;  // "" when bought
    };
    // The last two cases ask for Bought and still fail, so the product decides before the set
    // outcome does. "notsold" was named at initialisation but is unavailable; "nosuchid" was never
    // named at all.
    const Case cases[] = {
        {ConsolePurchases::Outcome::Bought, "vexacoinpackone", ""},
        {ConsolePurchases::Outcome::Cancelled, "vexacoinpackone", "vexacoinpackone:UserCancelled"},
        {ConsolePurchases::Outcome::Failed, "vexacoinpackone", "vexacoinpackone:PaymentDeclined"},
        {ConsolePurchases::Outcome::Bought, "notsold", "notsold:ProductUnavailable"},
        {ConsolePurchases::Outcome::Bought, "nosuchid", "nosuchid:ProductUnavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        listener.delivered.clear();
        listener.failures.clear();
        doubles.purchases.next = c.outcome;
        doubles.purchases.Buy(c.product);
        EXPECT_TRUE(listener.delivered.empty() && listener.failures.empty()) << "reported inside Buy";
        queue.Pump();
        if (std::string(c.failure).empty()) {
            ASSERT_EQ(listener.delivered.size(), 1u);
            EXPECT_EQ(listener.delivered[0].productId, c.product);
            EXPECT_TRUE(listener.failures.empty());
        } else {
            EXPECT_TRUE(listener.delivered.empty());
            EXPECT_EQ(listener.failures, std::vector<std::string>({c.failure}));
        }
        // A set outcome serves one purchase: after Cancelled or Failed the next one is Bought
        // again.
        EXPECT_EQ(doubles.purchases.next, ConsolePurchases::Outcome::Bought);
    }
    // The record counts every purchase asked for, the failed ones too, unlike the record of ads,
    // which leaves out a video that was not shown.
    EXPECT_EQ(doubles.record.purchases.size(), std::size(cases));
}

TEST_F(ServiceDoubles, RestoreReportsThePermanentProductsAgainAndNoPack) {
    doubles.purchases.Buy("vexacoinpackone");
    doubles.purchases.Buy("vexadoublexp");
    queue.Pump();
    ASSERT_EQ(listener.delivered.size(), 2u);
    // Index 1 is the permanent product, since purchases are delivered in the order they were asked
    // for. Its id is kept to show below that a restore repeats the first transaction instead of
    // making a new one.
    const std::string firstId = listener.delivered[1].transactionId;
    listener.delivered.clear();
    bool finished = false;
    doubles.purchases.Restore([&](bool ok) { finished = ok; });
    queue.Pump();
    EXPECT_TRUE(finished);
    ASSERT_EQ(listener.delivered.size(), 1u);
    EXPECT_EQ(listener.delivered[0].productId, "vexadoublexp");
    EXPECT_EQ(listener.delivered[0].transactionId, firstId);
}

TEST_F(ServiceDoubles, AStoreThatWasNeverInitialisedThisLaunchTellsNobody) {
    // SetUp initialised the store for the launch that ends here. The purchase belongs to the next
    // one, where nobody has called Initialize, so the old listener must hear neither a delivery
    // nor a failure.
    queue.EndLaunch();
    doubles.purchases.Buy("vexacoinpackone");
    queue.Pump();
    EXPECT_TRUE(listener.delivered.empty());
    EXPECT_TRUE(listener.failures.empty());
}

// A console session that plays for days keeps the record's latest entries, not all of them.
TEST_F(ServiceDoubles, TheRecordKeepsTheLatestEntriesOfALongSession) {
    host::ConsoleGamesService& games = doubles.games;
    games.SetSignInWorks(true);
    // Scores are refused without a sign-in, and it counts only once pumped, so both steps come
    // before the loop. A null callback is accepted by these calls.
    games.SignIn(nullptr);
    queue.Pump();
    constexpr int kPosts = 10 * host::ServiceRecord::kKept;
    for (int k = 0; k < kPosts; ++k) {
        games.ReportScore("hiscore", k, nullptr);
        doubles.ads.ShowInterstitial();
    }
    queue.Pump();
    for (size_t size : {doubles.record.scores.size(), doubles.record.ads.size()}) {
        // The record may grow to twice kKept before old entries go, so the size is checked as a
        // range and not as one number.
        EXPECT_GE(size, host::ServiceRecord::kKept);
        EXPECT_LE(size, 2 * host::ServiceRecord::kKept);
    }
    const auto& scores = doubles.record.scores;
    EXPECT_EQ(scores.back().second, kPosts - 1);
    // Scores were posted as 0, 1, 2 and so on, so the latest n of them start at kPosts - n. With
    // 1000 posts and 150 kept, say, the first one kept must be 850.
    EXPECT_EQ(scores.front().second, kPosts - static_cast<int64_t>(scores.size())) << "the kept ones are not the latest";
}

TEST_F(ServiceDoubles, GamesServiceNeedsASignInAndKeepsTheBest) {
    host::ConsoleGamesService& games = doubles.games;
    std::vector<bool> answers;
    auto note = [&](bool ok) { answers.push_back(ok); };
    games.ReportScore("hiscore", 12, note);
    games.SetSignInWorks(false);
    games.SignIn(note);
    queue.Pump();
    EXPECT_FALSE(games.IsSignedIn());
    games.SetSignInWorks(true);
    games.SignIn(note);
    EXPECT_FALSE(games.IsSignedIn()) << "signed in inside the call";
    queue.Pump();
    EXPECT_TRUE(games.IsSignedIn());
    games.ReportScore("hiscore", 30, note);
    games.ReportScore("hiscore", 20, note);
    games.IncrementAchievement("coins", 25, note);
    games.IncrementAchievement("coins", 10, note);
    std::vector<host::ScoreEntry> top;
    std::optional<host::ScoreEntry> own;
    // Starts at -1 so that an answer that never came can't pass for zero steps.
    int64_t steps = -1;
    games.LoadTopScores("hiscore", 25, [&](bool, std::vector<host::ScoreEntry> t) { top = t; });
    games.LoadPlayerScore("hiscore", [&](bool, std::optional<host::ScoreEntry> o) { own = o; });
    games.LoadAchievementSteps("coins", [&](bool, int64_t s) { steps = s; });
    queue.Pump();
    // In order: the score posted before any sign-in and the failed sign-in are false; the working
    // sign-in, two scores and two increments are true.
    EXPECT_EQ(answers, std::vector<bool>({false, false, true, true, true, true, true}));
    ASSERT_EQ(top.size(), 1u);
    // The board keeps a player's best, so the 20 posted after the 30 does not replace it.
    // Achievement steps add up instead: 25 + 10 gives the 35 below.
    EXPECT_EQ(top[0].value, 30);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->rank, 1);
    EXPECT_EQ(steps, 35);
    doubles.urls.Open("https://example.org/privacy");
    // The record lists each accepted post, not the best one, so both 30 and 20 appear. The 12
    // refused before the sign-in does not.
    EXPECT_EQ(doubles.record.Json(),
              "{\"ads\":[],\"purchases\":[],\"urls\":[\"https://example.org/privacy\"],"
              "\"scores\":[[\"hiscore\",30],[\"hiscore\",20]],\"achievements\":[[\"coins\",25],[\"coins\",10]]}");
}

// The game's frame is where results land: between frames, before the controllers run.
TEST_F(GameTest, TheFramePumpsTheServicesAndARelaunchForgetsTheOldLaunchsResults) {
    LaunchGame(1, host::GameTime::kFrame);
    host::Services& services = game.Services();
    int signIns = 0;
    services.games->SignIn([&](bool) { ++signIns; });
    EXPECT_EQ(signIns, 0);
    Frames(1);
    EXPECT_EQ(signIns, 1);
    // Still waiting when the relaunch comes. Two frames then pump the queue, and the count must
    // stay at the 1 of the first sign-in.
    services.games->SignIn([&](bool) { ++signIns; });
    game.Launch(game::LaunchOptions{});
    Frames(2);
    EXPECT_EQ(signIns, 1);
}

}  // namespace

namespace {

// The house ad break: a card with a countdown; closing before its end skips the reward.
TEST(HouseAds, ClosingBeforeTheCountdownSkipsAndAfterItFinishes) {
    host::ServiceQueue queue;
    host::ManualClock clock;
    host::HouseAds ads(queue, clock, {"first news", "second news"});
    std::vector<AdResult> results;
    auto note = [&](AdResult r) { results.push_back(r); };

    EXPECT_FALSE(ads.Card().has_value());
    ads.Show("rewardedVideo", note);
    EXPECT_FALSE(ads.IsReady("rewardedVideo")) << "one break at a time";
    ads.Show("rewardedVideo", note);  // refused while the first is up
    ASSERT_TRUE(ads.Card().has_value());
    EXPECT_EQ(ads.Card()->body, "first news");
    // The break counts down from 5 seconds and shows what is left rounded up: after 2.5 seconds,
    // 2.5 remain and the card says 3.
    EXPECT_EQ(ads.Card()->note, "reward in 5 \u00b7 closing now skips it");
    clock.Advance(2.5);
    EXPECT_EQ(ads.Card()->note, "reward in 3 \u00b7 closing now skips it");
    ads.Choose(0);
    EXPECT_FALSE(ads.Card().has_value());
    queue.Pump();
    // The refused show was answered while the first break was still up, so its Failed comes ahead
    // of the Skipped that the close queued.
    EXPECT_EQ(results, std::vector<AdResult>({AdResult::Failed, AdResult::Skipped}));

    ads.Show("rewardedVideo", note);
    // The texts take turns. The refused show used none up, or this break would be back at "first
    // news".
    EXPECT_EQ(ads.Card()->body, "second news");
    // Exactly 5 seconds already counts as the end of the countdown.
    clock.Advance(5.0);
    EXPECT_EQ(ads.Card()->note, "reward earned");
    ads.Choose(0);
    EXPECT_EQ(results.size(), 2u) << "reported inside the close";
    queue.Pump();
    EXPECT_EQ(results.back(), AdResult::Finished);

    ads.ShowInterstitial();
    EXPECT_EQ(ads.Card()->note, "closes in 5");
    ads.Choose(0);
    queue.Pump();
    EXPECT_EQ(results.size(), 3u) << "an interstitial reports nothing";
    // A break left up when the launch ends is gone with it.
    ads.Show("rewardedVideo", note);
    queue.EndLaunch();
    EXPECT_FALSE(ads.Card().has_value());
    EXPECT_TRUE(ads.IsReady("rewardedVideo"));
}

// A card that a test holds up, and the choices it was given.
struct HeldCard final : host::ServicePrompt {
    std::optional<host::ServiceCard> Card() const override { return card; }
    void Choose(size_t index) override {
        chosen.push_back(index);
        // Answering takes the card away at once, so the scene can hide it as part of the same
        // click.
        card.reset();
    }
    std::optional<host::ServiceCard> card;
    std::vector<size_t> chosen;
};

TEST_F(GameTest, TheSceneShowsAServicesCardAndItsControlsAnswerIt) {
    LaunchGame(1, host::GameTime::kFrame);
    HeldCard held;
    // The list holds a plain pointer to a local of this test, which dies before the fixture's game
    // does, so it is cleared at the end.
    game.Services().prompts.push_back(&held);
    const host::SceneObject* root = host().scene.Find("ServiceCard");
    ASSERT_NE(root, nullptr);
    Frames(1);
    EXPECT_FALSE(root->ActiveInHierarchy());

    held.card = host::ServiceCard{"500 coins", "0.99 USD", "a test purchase", {"buy", "cancel"}};
    Frames(1);
    ASSERT_TRUE(root->ActiveInHierarchy());
    EXPECT_EQ(host().scene.Find("ServiceCardBody")->text->text, "0.99 USD");
    host::SceneObject* cancel = host().scene.Find("ServiceCardChoice1");
    ASSERT_TRUE(cancel->ActiveInHierarchy());
    EXPECT_EQ(cancel->Child(0)->text->text, "cancel");
    // Every touch lands on the card while it is up.
    EXPECT_TRUE(host().IsTouchOverUi(game.WorldToScreen({0.0f, -5.0f})));
    cancel->onClick();
    EXPECT_EQ(held.chosen, std::vector<size_t>({1}));
    // No frame runs between the click and this check: the click itself must hide the card, not the
    // next frame's look at the prompts.
    EXPECT_FALSE(root->ActiveInHierarchy());

    held.card = host::ServiceCard{"news", "double-tap to dash", "", {"close"}};
    Frames(1);
    // Controls are numbered from zero, so Choice1 is the second one. It was up for the card before
    // and must go when a card has a single choice.
    EXPECT_FALSE(host().scene.Find("ServiceCardChoice1")->ActiveInHierarchy()) << "one choice, one control";
    game.Services().prompts.clear();
}

}  // namespace
