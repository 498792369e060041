// A purchase is paid exactly once whenever the game is killed between Buy and its delivery:
// the ledger keeps it, the next launch delivers it, and nothing is delivered twice.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "TempDir.h"
#include "crash/ChildProcess.h"
#include "platform/sqlite/OpenStore.h"
#include "platform/sqlite/SqlitePurchaseLedger.h"

namespace {

using crash::Child;
using testing_support::TempDir;

struct Seen {
    int recorded = 0;
    int delivering = 0;
    int delivered = 0;
    std::vector<std::string> errors;
    bool started = false;
    int startCoins = 0;
    int startPacks = 0;
};

void Absorb(const std::string& line, Seen& seen) {
    if (line == "recorded") ++seen.recorded;
    else if (line == "delivering") ++seen.delivering;
    else if (line == "delivered") ++seen.delivered;
    else if (line.rfind("start ", 0) == 0) {
        std::istringstream in(line.substr(6));
        in >> seen.startCoins >> seen.startPacks;
        seen.started = true;
    } else seen.errors.push_back(line);
}

struct Ledger {
    int entries = 0;
    int delivered = 0;
    int coins = 0;
    int packs = 0;
};

Ledger ReadLedger(const std::string& dir) {
    host::OpenedStore opened = host::OpenDurableStore(dir);
    EXPECT_TRUE(opened.store) << opened.error;
    if (!opened.store) return {};
    std::string error;
    auto ledger = host::SqlitePurchaseLedger::Open(*opened.store, error);
    EXPECT_TRUE(ledger) << error;
    if (!ledger) return {};
    Ledger out;
    for (const auto& e : ledger->All()) {
        ++out.entries;
        out.delivered += e.delivered ? 1 : 0;
    }
    out.coins = opened.store->GetInt("coins");
    out.packs = opened.store->GetInt("packs");
    return out;
}

TEST(PurchaseCrash, AKillBetweenBuyAndDeliveryNeitherLosesNorDoublesAPack) {
    constexpr int kWanted = 50;    // kills that left a purchase recorded but not delivered
    constexpr int kMaxKills = 250;
    const uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 random(seed);
    TempDir dir;

    int between = 0;
    int kills = 0;
    int recordedEver = 0;  // purchases the children said were in the ledger
    for (; kills < kMaxKills && between < kWanted; ++kills) {
        SCOPED_TRACE("kill " + std::to_string(kills));
        Seen seen;
        {
            Child child(TABLERALLY_PURCHASE_CHILD, {dir.Path(), std::to_string(random() % 100000)});
            ASSERT_TRUE(child.Started());
            std::string line;
            // Most kills come while a purchase waits for its frame; some during its delivery's write,
            // some during the open and the launch's re-deliveries.
            const int moment = static_cast<int>(random() % 8);
            const bool early = moment == 0;
            const bool inDelivery = moment >= 5;
            const int purchases = 1 + static_cast<int>(random() % 4);
            auto due = [&] { return inDelivery ? seen.delivering >= purchases : seen.recorded >= purchases; };
            while (!early && !due() && child.NextLine(line)) Absorb(line, seen);
            std::this_thread::sleep_for(std::chrono::microseconds(random() % (early ? 4000 : inDelivery ? 150 : 600)));
            child.Kill();
            while (child.NextLine(line)) Absorb(line, seen);
            const int status = child.Wait();
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        }
        ASSERT_TRUE(seen.errors.empty()) << seen.errors.front();
        const Ledger after = ReadLedger(dir.Path());
        // The launch delivered everything the earlier kills left, once each.
        if (seen.started) {
            EXPECT_EQ(seen.startPacks, recordedEver);
            EXPECT_EQ(seen.startCoins, 500 * recordedEver);
        }
        recordedEver += seen.recorded;
        // What the game stored for a delivery and the ledger's mark landed in one write.
        ASSERT_EQ(after.packs, after.delivered);
        ASSERT_EQ(after.coins, 500 * after.delivered);
        ASSERT_GE(after.entries, recordedEver) << "a recorded purchase was lost";
        recordedEver = after.entries;
        if (after.entries > after.delivered) ++between;
    }
    EXPECT_GE(between, kWanted) << "only " << between << " of " << kills << " kills fell between Buy and delivery";

    // A last launch, left alone, delivers what the final kill left and then keeps buying.
    Child last(TABLERALLY_PURCHASE_CHILD, {dir.Path(), "1"});
    Seen seen;
    std::string line;
    while (!seen.started && last.NextLine(line)) Absorb(line, seen);
    last.Kill();
    last.Wait();
    EXPECT_EQ(seen.startPacks, recordedEver);
    EXPECT_EQ(seen.startCoins, 500 * recordedEver);
}

}  // namespace
