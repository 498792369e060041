// The browser's sandbox store and boards on the page's storage: a purchase is stored before the
// game hears of it, its delivery and its mark are one write of the page, and a reload delivers
// what a closed tab left, once; the boards and the purchases outlive a wipe of the prefs.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "PurchaseFixture.h"
#include "host/LocalGames.h"
#include "host/SandboxPurchases.h"
#include "host/WallClock.h"
#include "platform/web/PageImports.h"
#include "platform/web/PageSave.h"

namespace {

using host::web::FakePage;
using host::web::PageSave;
using testing_support::kProducts;
using testing_support::Wallet;

// A page load: the save read back from what the page holds, the sandbox store over it.
struct PageLoad {
    // The load order matters: the ledger must hold the page's purchases before Initialize looks
    // for undelivered ones, and the pump then hands those to the wallet. A test can therefore
    // check what a closed tab left right after construction, with no pump of its own.
    PageLoad() {
        for (const auto& [name, text] : FakePage::Items()) save.LoadItem(name, text);
        store.Initialize(kProducts, wallet);
        queue.Pump();
    }
    // Answers the purchase at once with a yes, which stores it but delivers nothing. The wallet
    // gets the product at the next pump of the queue, so leaving that pump out plays a tab closed
    // between the two.
    void Buy(const char* product) {
        store.Buy(product);
        store.Answer(true);
    }

    // Members are built in the order they stand here and destroyed in reverse. The store takes the
    // queue, the ledger and the clock, and the wallet takes the prefs, so both must stay below
    // what they are made from.
    PageSave save;
    host::ServiceQueue queue;
    host::ManualClock clock;
    host::SandboxPurchases store{queue, save.ledger, clock};
    Wallet wallet{save.prefs};
};

struct WebServicesTest : ::testing::Test {
    void SetUp() override {
        FakePage::Items().clear();
        FakePage::Refusing() = false;
    }
    // The page is static and outlives each test, so it is emptied and made willing again on the
    // way out as well as on the way in.
    void TearDown() override { SetUp(); }
    // A missing item gives nullopt, which keeps it apart from an item that is stored with an empty
    // text.
    static std::optional<std::string> Item(const std::string& name) {
        const auto it = FakePage::Items().find(name);
        return it == FakePage::Items().end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};

TEST_F(WebServicesTest, APurchaseIsStoredFirstAndItsDeliveryAndMarkAreOneWrite) {
    PageLoad page;
    // The time set here comes back as the third field of the stored purchase, just before the
    // product.
    page.clock.Set(1234567);
    page.Buy("vexacoinpackone");
    EXPECT_TRUE(page.wallet.delivered.empty()) << "delivered inside the answer";
    // The second field is the delivery mark: 0 while the pack is owed, 1 once it is delivered,
    // with the other fields unchanged.
    EXPECT_EQ(Item("tablerally-ledger/sandbox-1"), "c:0:1234567:vexacoinpackone");
    // Counted after the purchase itself was stored, so the difference below covers only the
    // delivery.
    const int before = FakePage::Writes();
    page.queue.Pump();
    ASSERT_EQ(page.wallet.delivered.size(), 1u);
    // With two writes, a tab closed between them would leave coins without the mark, and the pack
    // would come again, or the mark without the coins, and it would be lost.
    EXPECT_EQ(FakePage::Writes(), before + 1);
    EXPECT_EQ(Item("tablerally/coins"), "i:500");
    EXPECT_EQ(Item("tablerally-ledger/sandbox-1"), "c:1:1234567:vexacoinpackone");
    PageLoad reloaded;
    EXPECT_TRUE(reloaded.wallet.delivered.empty());
    EXPECT_EQ(reloaded.save.prefs.GetInt("coins"), 500);
}

TEST_F(WebServicesTest, AReloadDeliversWhatAClosedTabLeftOnceAndARestoreOnlyTheUnlocks) {
    std::string unlock;
    {
        PageLoad page;
        // These two become sandbox-1 and sandbox-2 and are delivered by the one pump below; the
        // pack bought after it is sandbox-3 and stays undelivered.
        for (const char* product : {"vexadoublexp", "vexacoinpackone"}) page.Buy(product);
        page.queue.Pump();
        page.Buy("vexacoinpackone");
        // Copied out because the page and its wallet end with this block, and the restore at the
        // end must bring back this same transaction.
        unlock = page.wallet.delivered.at(0).transactionId;
        // Closed before the frame that would deliver the second pack.
    }
    {
        PageLoad next;
        ASSERT_EQ(next.wallet.delivered.size(), 1u);
        EXPECT_EQ(next.wallet.delivered[0].transactionId, "sandbox-3");
        // 500 from the first page and 500 from the pack it left behind. A second delivery of
        // sandbox-2 would make it 1500.
        EXPECT_EQ(next.save.prefs.GetInt("coins"), 1000);
        next.Buy("vexacoinpackone");  // numbered after the ones stored
        next.queue.Pump();
        EXPECT_EQ(next.wallet.delivered.back().transactionId, "sandbox-4");
    }
    PageLoad last;
    EXPECT_TRUE(last.wallet.delivered.empty());
    EXPECT_EQ(last.save.prefs.GetInt("coins"), 1500);
    // A progress reset keeps the ledger; a restore brings the unlock back, not the packs.
    last.save.prefs.DeleteAll();
    // Starts false, so a callback that is not run by the pump fails the check just as a refused
    // restore does.
    bool restored = false;
    last.store.Restore([&](bool ok) { restored = ok; });
    last.queue.Pump();
    EXPECT_TRUE(restored);
    ASSERT_EQ(last.wallet.delivered.size(), 1u);
    EXPECT_EQ(last.wallet.delivered[0].transactionId, unlock);
    EXPECT_EQ(last.save.prefs.GetInt("vexadoublexp"), 1);
    // The wipe took the 1500 coins, and the three packs, though still in the ledger, add nothing
    // back.
    EXPECT_EQ(last.save.prefs.GetInt("coins"), 0);
}

TEST_F(WebServicesTest, ARefusedStorageBuysNothingAndARefusedDeliveryWaitsWhole) {
    PageLoad page;
    FakePage::Refusing() = true;
    page.Buy("vexacoinpackone");
    page.queue.Pump();
    EXPECT_EQ(page.wallet.failures, std::vector<std::string>({"vexacoinpackone:PurchasingUnavailable"}));
    EXPECT_FALSE(page.store.LastError().empty());
    // The refused purchase is not kept in memory either, so it cannot be delivered later, and the
    // next purchase still gets the number 1.
    EXPECT_TRUE(page.save.ledger.All().empty());

    FakePage::Refusing() = false;
    page.Buy("vexacoinpackone");
    FakePage::Refusing() = true;  // full when the delivery is written
    page.queue.Pump();
    EXPECT_EQ(page.save.prefs.GetInt("coins"), 500) << "play goes on with the delivery";
    FakePage::Refusing() = false;
    page.save.prefs.SetInt("coins", 200);  // spent: must not land ahead of the delivery it follows
    EXPECT_EQ(Item("tablerally/coins"), std::nullopt);
    EXPECT_EQ(Item("tablerally-ledger/sandbox-1").value_or("").substr(0, 4), "c:0:") << "not marked ahead of the delivery";
    // A copy of the page as a closing tab would leave it: the purchase stored with mark 0 and no
    // coins. The second page load below writes its own delivery to the same static page, so this
    // copy is put back before the first page carries on.
    const auto atClose = FakePage::Items();
    {
        PageLoad closedNow;  // a tab closed here: the pack comes again, and only once
        EXPECT_EQ(closedNow.wallet.delivered.size(), 1u);
        EXPECT_EQ(closedNow.save.prefs.GetInt("coins"), 500);
    }
    FakePage::Items() = atClose;
    // Stores what was waiting: the delivery with its mark, then the spending. A reload thus finds
    // 200 coins and a marked pack, where a lost mark would bring 500 more.
    EXPECT_TRUE(page.save.prefs.Checkpoint());
    EXPECT_EQ(page.save.prefs.UnsavedError(), "");
    PageLoad reloaded;
    EXPECT_TRUE(reloaded.wallet.delivered.empty());
    EXPECT_EQ(reloaded.save.prefs.GetInt("coins"), 200);
}

TEST_F(WebServicesTest, AnUnreadablePurchaseIsLeftAloneAndNeverWrittenOver) {
    // Each entry breaks the stored form in one place: an unknown first field, a mark other than 0
    // or 1, no product, a negative time, a missing field, no text at all, or a name that is not
    // sandbox- followed by a number.
    const struct { const char* name; const char* text; } cases[] = {
        {"sandbox-2", "x:0:1:vexacoinpackone"}, {"sandbox-2", "c:2:1:vexacoinpackone"}, {"sandbox-2", "c:0:1:"},
        {"sandbox-2", "c:0:-5:vexacoinpackone"}, {"sandbox-2", "c:0:12"}, {"sandbox-2", ""}, {"other-2", "c:0:1:vexacoinpackone"},
        {"sandbox-", "c:0:1:vexacoinpackone"}};
    for (const auto& c : cases) {
        // The fixture resets the page once per test, not per case, so the loop does it here.
        // Otherwise the purchase made in one case would be loaded in the next.
        SetUp();
        const std::string name = std::string(host::web::WebPurchaseLedger::kPrefix) + c.name;
        FakePage::Items()[name] = c.text;
        PageLoad page;
        EXPECT_TRUE(page.wallet.delivered.empty()) << c.name << " " << c.text;
        page.Buy("vexacoinpackone");
        page.queue.Pump();
        EXPECT_EQ(Item(name), c.text) << c.name << " " << c.text;
        // Exactly one pack: the new purchase went through beside the unreadable item, and that
        // item paid nothing.
        EXPECT_EQ(page.save.prefs.GetInt("coins"), 500) << c.name << " " << c.text;
    }
}

// Runs one call of the local games service and pumps once, as the next frame would.
template <typename... A, typename Call>
std::tuple<A...> Ask(host::ServiceQueue& queue, Call call) {
    // Empty until the callback runs, which tells no answer apart from an answer of false or zero.
    std::optional<std::tuple<A...>> got;
    // The explicit std::function gives the callers' generic lambdas a concrete callback type. It
    // holds a reference to a local, so the answer has to come before this function returns.
    call(std::function<void(A...)>([&](A... args) { got = std::make_tuple(args...); }));
    queue.Pump();
    EXPECT_TRUE(got) << "not answered at the next pump";
    // Without an answer the caller gets default values, so the test reports the failure and goes
    // on instead of reading an empty optional.
    return got.value_or(std::tuple<A...>{});
}

TEST_F(WebServicesTest, TheBoardsKeepTheBestAndTheStepsAcrossAReloadAndAWipe) {
    {
        PageLoad page;
        host::LocalGames games(page.save.tally, page.queue);
        EXPECT_TRUE(std::get<0>(Ask<bool>(page.queue, [&](auto done) { games.SignIn(done); })));
        // The lower score comes second, so a board that kept the latest would show 12. Reporting
        // it still succeeds.
        for (int64_t score : {30, 12}) {
            EXPECT_TRUE(std::get<0>(Ask<bool>(page.queue, [&](auto done) { games.ReportScore("hiscore", score, done); })));
        }
        for (int steps : {25, 10}) {
            EXPECT_TRUE(std::get<0>(Ask<bool>(page.queue, [&](auto done) { games.IncrementAchievement("coins", steps, done); })));
        }
        page.save.prefs.DeleteAll();
        FakePage::Refusing() = true;
        // 90 would beat the stored 30, so finding 30 after the reload shows that the refused score
        // did not reach the page.
        EXPECT_FALSE(std::get<0>(Ask<bool>(page.queue, [&](auto done) { games.ReportScore("hiscore", 90, done); })));
        FakePage::Refusing() = false;
    }
    FakePage::Items()["tablerally-boards/shots"] = "12x";  // tampered: reads as no score
    PageLoad next;
    host::LocalGames games(next.save.tally, next.queue);
    EXPECT_TRUE(std::get<0>(Ask<bool>(next.queue, [&](auto done) { games.SignIn(done); })));
    const auto [topOk, top] =
        Ask<bool, std::vector<host::ScoreEntry>>(next.queue, [&](auto done) { games.LoadTopScores("hiscore", 25, done); });
    EXPECT_TRUE(topOk);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].value, 30);
    const auto [stepsOk, steps] = Ask<bool, int64_t>(next.queue, [&](auto done) { games.LoadAchievementSteps("coins", done); });
    EXPECT_TRUE(stepsOk);
    // Steps add up, 25 + 10, where scores keep the highest.
    EXPECT_EQ(steps, 35);
    const auto [shotsOk, shots] =
        Ask<bool, std::optional<host::ScoreEntry>>(next.queue, [&](auto done) { games.LoadPlayerScore("shots", done); });
    // The call succeeds with no entry, which is a different answer from a failed call.
    EXPECT_TRUE(shotsOk);
    EXPECT_FALSE(shots.has_value());
    EXPECT_EQ(Item("tablerally-boards/shots"), "12x");
}

}  // namespace
