/*
 * Takes a purchase from request to delivery: Buy puts a product on the sheet, Answer records it in
 * the ledger, and PostDelivery queues it for the listener. Initialize has to come first: with no
 * listener, Buy and Answer do nothing and Restore reports false.
 */
#include "host/SandboxPurchases.h"

#include <cstdio>

#include "host/SandboxCatalogue.h"

namespace host {

SandboxPurchases::SandboxPurchases(ServiceQueue& queue, PurchaseLedger& ledger, const WallClock& clock,
                                   Confirmation confirmation)
    : queue_(queue), ledger_(ledger), clock_(clock), confirmation_(confirmation) {}

void SandboxPurchases::Initialize(const std::vector<ProductDefinition>& products, PurchaseListener& listener) {
    listener_.Set(listener, queue_);
    products_ = SandboxProducts(products);
    sheet_.reset();
    // Queued ahead of the undelivered purchases below; the closure holds its own copy of the list.
    queue_.Post([&listener, products = products_] { listener.OnInitialized(products); });
    for (const PurchaseLedger::Entry& e : ledger_.Undelivered()) PostDelivery(e.event, false);
}

void SandboxPurchases::Fail(const Product& product, PurchaseFailureReason reason) {
    PurchaseListener* listener = listener_.Get(queue_);
    queue_.Post([listener, product, reason] { listener->OnPurchaseFailed(product, reason); });
}

void SandboxPurchases::Buy(const std::string& productId) {
    if (!listener_.Get(queue_)) return;  // not initialised in this launch: nobody to tell
    const Product* product = FindProduct(products_, productId);
    if (!product || !product->availableToPurchase) {
        // An id outside the list has no Product to report, so a bare one carries the id in both
        // fields.
        Product unknown;
        unknown.id = unknown.storeProductId = productId;
        return Fail(product ? *product : unknown, PurchaseFailureReason::ProductUnavailable);
    }
    // One sheet at a time: the open one stays, and the second request fails.
    if (sheet_) return Fail(*product, PurchaseFailureReason::ExistingPurchasePending);
    sheet_ = *product;
    if (confirmation_ == Confirmation::BuyAtOnce) Answer(true);
}

std::optional<ServiceCard> SandboxPurchases::Card() const {
    if (!sheet_ || !listener_.Get(queue_)) return std::nullopt;
    char price[32];
    // A price of 0.99 reads "0.99 USD"; longer text is cut at 31 characters.
    std::snprintf(price, sizeof price, "%.2f %s", sheet_->localizedPrice, sheet_->isoCurrencyCode.c_str());
    return ServiceCard{sheet_->title, price, "a test purchase: no money is charged", {"buy", "cancel"}};
}

void SandboxPurchases::Answer(bool buy) {
    if (!sheet_ || !listener_.Get(queue_)) return;
    // Copied because the reset destroys the sheet's product, which the ledger and Fail still need.
    const Product product = *sheet_;
    sheet_.reset();
    if (!buy) return Fail(product, PurchaseFailureReason::UserCancelled);
    PurchaseEvent event;
    if (!ledger_.Record(product.id, product.kind, clock_.NowUtcMicros(), event, lastError_)) {
        return Fail(product, PurchaseFailureReason::PurchasingUnavailable);
    }
    lastError_.clear();
    PostDelivery(event, false);
}

void SandboxPurchases::PostDelivery(const PurchaseEvent& event, bool again) {
    PurchaseListener* listener = listener_.Get(queue_);
    queue_.Post([this, listener, event, again] {
        // Checked when the job runs, not when it is posted, so a transaction queued twice before a
        // pump is still delivered once. A restore passes again and skips the check.
        if (!again && delivered_.count(event.transactionId)) return;
        delivered_.insert(event.transactionId);
        ledger_.Deliver(event.transactionId, [&] { listener->ProcessPurchase(event); });
    });
}

void SandboxPurchases::Restore(std::function<void(bool)> done) {
    auto report = queue_.Later(std::move(done));
    if (!listener_.Get(queue_)) return report(false);
    for (const PurchaseLedger::Entry& e : ledger_.Permanent()) PostDelivery(e.event, true);
    // Also true when the ledger holds nothing permanent to deliver.
    report(true);
}

}  // namespace host
