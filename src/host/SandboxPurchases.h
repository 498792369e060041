#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/PurchaseLedger.h"
#include "host/Services.h"
#include "host/WallClock.h"

namespace host {

// The store of the window and the page: nothing is charged. A purchase opens a sheet that the
// player answers (drawn from Card(), answered by Choose); a bought product goes into the ledger
// first and reaches the game at the next frame, delivered once. What a kill left undelivered
// is delivered after the next Initialize, as a real store sends it again.
class SandboxPurchases final : public Purchases, public ServicePrompt {
public:
    // ConfirmEach waits for Answer; BuyAtOnce answers Buy for every sheet (no window to ask).
    enum class Confirmation { ConfirmEach, BuyAtOnce };

    SandboxPurchases(ServiceQueue& queue, PurchaseLedger& ledger, const WallClock& clock,
                     Confirmation confirmation = Confirmation::ConfirmEach);

    void Initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) override;
    void Buy(const std::string& productId) override;
    bool SupportsRestore() const override { return true; }
    std::string PlatformName() const override { return "Sandbox"; }
    void Restore(std::function<void(bool)> done) override;

    // The sheet as a card: the product, its price, Buy and Cancel.
    std::optional<ServiceCard> Card() const override;
    void Choose(size_t index) override { Answer(index == 0); }

    // The product the sheet asks about, while one is open.
    const std::optional<Product>& Sheet() const { return sheet_; }
    // The player's answer to the open sheet: buy, or cancel.
    void Answer(bool buy);
    // Why the last purchase could not be recorded, "" if it was.
    const std::string& LastError() const { return lastError_; }

private:
    void Fail(const Product& product, PurchaseFailureReason reason);
    // Delivers at the next pump; a restore delivers again what this launch delivered already.
    void PostDelivery(const PurchaseEvent& event, bool again);

    ServiceQueue& queue_;
    PurchaseLedger& ledger_;
    const WallClock& clock_;
    Confirmation confirmation_;
    LaunchListener listener_;
    std::vector<Product> products_;
    std::optional<Product> sheet_;
    std::set<std::string> delivered_;  // transactions taken by the game in this process
    std::string lastError_;
};

}  // namespace host
