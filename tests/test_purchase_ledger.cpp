// The sandbox store's ledger: a purchase is in the file before the game hears of it, its
// delivery and the mark land in one write, and a restore or a relaunch delivers again only
// what it should.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "PurchaseFixture.h"
#include "TempDir.h"
#include "host/WallClock.h"
#include "host/SandboxPurchases.h"
#include "platform/sqlite/OpenStore.h"
#include "platform/sqlite/SqlitePurchaseLedger.h"

namespace {

using host::ProductKind;
using host::PurchaseFailureReason;
using host::SandboxPurchases;
using testing_support::kProducts;
using testing_support::TempDir;
using testing_support::Wallet;

// One int as another connection sees the file: what is committed, not what is pending.
long long CommittedInt(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        value = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return value;
}

// A launch of the store on a data dir: the prefs, the ledger and the sandbox over them.
struct Launch {
    explicit Launch(const std::string& dir) : opened(host::OpenDurableStore(dir)) {
        EXPECT_TRUE(opened.store) << opened.error;
        EXPECT_TRUE(opened.warnings.empty());
        std::string error;
        ledger = host::SqlitePurchaseLedger::Open(*opened.store, error);
        EXPECT_TRUE(ledger) << error;
        store = std::make_unique<SandboxPurchases>(queue, *ledger, clock);
        store->Initialize(kProducts, wallet);
        queue.Pump();
    }
    std::string Path() const { return opened.store->Path(); }

    host::OpenedStore opened;
    std::unique_ptr<host::SqlitePurchaseLedger> ledger;
    host::ServiceQueue queue;
    host::ManualClock clock;
    std::unique_ptr<SandboxPurchases> store;
    Wallet wallet{*opened.store};
};

TEST(PurchaseLedger, TheSheetWaitsForTheAnswerAndACancelBuysNothing) {
    TempDir dir;
    Launch run(dir.Path());
    ASSERT_TRUE(run.wallet.initialised);
    run.store->Buy("vexacoinpackone");
    ASSERT_TRUE(run.store->Card().has_value());
    EXPECT_EQ(run.store->Card()->title, "500 coins");
    EXPECT_EQ(run.store->Card()->body, "0.99 USD");
    EXPECT_EQ(run.store->Card()->note, "a test purchase: no money is charged");
    run.store->Buy("vexadoublexp");  // a second sheet while one is open
    run.store->Choose(1);            // cancel
    EXPECT_FALSE(run.store->Card().has_value());
    run.store->Buy("nosuchproduct");
    run.queue.Pump();
    EXPECT_EQ(run.wallet.failures,
              std::vector<std::string>({"vexadoublexp:ExistingPurchasePending", "vexacoinpackone:UserCancelled",
                                        "nosuchproduct:ProductUnavailable"}));
    EXPECT_TRUE(run.ledger->All().empty());
    EXPECT_TRUE(run.wallet.delivered.empty());
}

TEST(PurchaseLedger, APurchaseIsInTheFileBeforeTheGameHearsAndDeliveredOnce) {
    TempDir dir;
    Launch run(dir.Path());
    run.clock.Set(1234567);
    run.store->Buy("vexacoinpackone");
    run.store->Answer(true);
    EXPECT_TRUE(run.wallet.delivered.empty()) << "delivered inside the answer";
    EXPECT_EQ(CommittedInt(run.Path(), "SELECT count(*) FROM purchases WHERE delivered = 0"), 1);
    run.queue.Pump();
    ASSERT_EQ(run.wallet.delivered.size(), 1u);
    EXPECT_EQ(run.wallet.delivered[0].utcMicros, 1234567);
    EXPECT_EQ(CommittedInt(run.Path(), "SELECT count(*) FROM purchases WHERE delivered = 1"), 1);
    EXPECT_EQ(CommittedInt(run.Path(), "SELECT value FROM prefs WHERE key = 'coins'"), 500);
    run.queue.Pump();
    EXPECT_EQ(run.wallet.prefs.GetInt("coins"), 500);
}

TEST(PurchaseLedger, ALaunchDeliversWhatTheLastLeftAndARestoreOnlyThePermanentOnes) {
    TempDir dir;
    std::string firstUnlock;
    {
        Launch run(dir.Path());
        for (const char* product : {"vexadoublexp", "vexacoinpackone", "vexacoinpackone"}) {
            run.store->Buy(product);
            run.store->Answer(true);
        }
        run.queue.Pump();
        run.store->Buy("vexacoinpackone");
        run.store->Answer(true);
        firstUnlock = run.wallet.delivered.at(0).transactionId;
        // Quits before the frame that would deliver the last pack.
    }
    Launch next(dir.Path());
    ASSERT_EQ(next.wallet.delivered.size(), 1u);
    EXPECT_EQ(next.wallet.prefs.GetInt("coins"), 1500);
    // A progress reset keeps the ledger; a restore brings the unlock back, not the packs.
    next.opened.store->DeleteAll();
    next.wallet.delivered.clear();
    bool restored = false;
    next.store->Restore([&](bool ok) { restored = ok; });
    EXPECT_TRUE(next.wallet.delivered.empty());
    next.queue.Pump();
    EXPECT_TRUE(restored);
    ASSERT_EQ(next.wallet.delivered.size(), 1u);
    EXPECT_EQ(next.wallet.delivered[0].transactionId, firstUnlock);
    EXPECT_EQ(next.wallet.prefs.GetInt("vexadoublexp"), 1);
    EXPECT_EQ(next.wallet.prefs.GetInt("coins"), 0);
}

// The mark and the prefs it goes with: a failed mark holds the prefs back too, and both land
// with the next write.
TEST(PurchaseLedger, WritesTogetherLandTogetherOrNotAtAll) {
    TempDir dir;
    host::OpenedStore opened = host::OpenDurableStore(dir.Path());
    ASSERT_TRUE(opened.store);
    host::SqlitePrefStore& store = *opened.store;
    ASSERT_EQ(sqlite3_exec(store.Connection(), "CREATE TABLE marks(n INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    int attempts = 0;
    const bool stored = store.WriteTogether([&] { store.SetInt("coins", 500); }, [&](sqlite3* db, std::string& cause) {
        if (++attempts == 1) {
            cause = "refused once";
            return SQLITE_IOERR;
        }
        return sqlite3_exec(db, "INSERT INTO marks VALUES(1)", nullptr, nullptr, nullptr) == SQLITE_OK ? SQLITE_DONE
                                                                                                     : SQLITE_ERROR;
    });
    EXPECT_FALSE(stored);
    EXPECT_EQ(store.GetInt("coins"), 500) << "reads see the pending write";
    EXPECT_EQ(CommittedInt(store.Path(), "SELECT count(*) FROM prefs"), 0);
    EXPECT_EQ(CommittedInt(store.Path(), "SELECT count(*) FROM marks"), 0);
    EXPECT_NE(store.UnsavedError().find("refused once"), std::string::npos) << store.UnsavedError();
    store.SetInt("other", 1);  // the next write retries both
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(CommittedInt(store.Path(), "SELECT value FROM prefs WHERE key = 'coins'"), 500);
    EXPECT_EQ(CommittedInt(store.Path(), "SELECT count(*) FROM marks"), 1);
    EXPECT_EQ(store.UnsavedError(), "");
}

}  // namespace
