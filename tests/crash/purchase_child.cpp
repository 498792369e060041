// Buys coin packs in the sandbox store until it is killed, the way the game would: each
// bought pack is delivered at the next pump as 500 coins and one more pack in the prefs.
// Says "start COINS PACKS" once the launch's re-deliveries are in, then for each purchase
// "recorded" once it is in the ledger, "delivering" just before the frame that delivers it and
// "delivered" after the game has it.
// Usage: tablerally_purchase_child DIR SEED
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "host/SandboxPurchases.h"
#include "platform/sqlite/OpenStore.h"
#include "platform/sqlite/SqlitePurchaseLedger.h"

namespace {

constexpr const char* kPack = "vexacoinpackone";

void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(6);
}

struct Game final : host::PurchaseListener {
    explicit Game(host::PrefStore& p) : prefs(p) {}
    void OnInitialized(const std::vector<host::Product>&) override {}
    void OnInitializeFailed(host::InitializationFailureReason) override { Say("error initialise"); }
    void ProcessPurchase(const host::PurchaseEvent& event) override {
        if (event.productId != kPack) return Say("error unexpected product " + event.productId);
        // Two writes, as a wallet and its backup counter would be: both land or neither.
        prefs.SetInt("coins", prefs.GetInt("coins") + 500);
        prefs.SetInt("packs", prefs.GetInt("packs") + 1);
        ++deliveries;
    }
    void OnPurchaseFailed(const host::Product& product, host::PurchaseFailureReason reason) override {
        Say("error " + product.id + " failed: " + host::ReasonName(reason));
    }

    host::PrefStore& prefs;
    int deliveries = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR SEED\n", argv[0]);
        return 2;
    }
    std::mt19937 random(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    host::OpenedStore opened = host::OpenDurableStore(argv[1]);
    if (!opened.store) {
        Say("error " + opened.error);
        return 3;
    }
    std::string error;
    auto ledger = host::SqlitePurchaseLedger::Open(*opened.store, error);
    if (!ledger) {
        Say("error " + error);
        return 3;
    }
    host::ServiceQueue queue;
    host::SystemClock clock;
    host::SandboxPurchases store(queue, *ledger, clock, host::SandboxPurchases::Confirmation::BuyAtOnce);
    Game game(*opened.store);
    store.Initialize({{kPack, host::ProductKind::Consumable}}, game);
    queue.Pump();
    Say("start " + std::to_string(opened.store->GetInt("coins")) + " " + std::to_string(opened.store->GetInt("packs")));
    for (;;) {
        const int before = game.deliveries;
        store.Buy(kPack);
        if (!store.LastError().empty()) {
            Say("error " + store.LastError());
            return 5;
        }
        Say("recorded");
        // A frame or so of play between the purchase and the frame that delivers it.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 2500));
        Say("delivering");
        queue.Pump();
        if (game.deliveries != before + 1) {
            Say("error not delivered at the next pump");
            return 5;
        }
        Say("delivered");
    }
}
