/*
 * Turns service result codes into fixed names; the strings are literals, so callers may keep the
 * pointers and must not free them.
 */
#include "host/Services.h"

namespace host {

const char* AdResultName(AdResult result) {
    switch (result) {
        case AdResult::Failed: return "Failed";
        case AdResult::Skipped: return "Skipped";
        // Also catches values outside the enum, so the result is never null. A new enumerator
        // needs its own case, or it would read as "Finished".
        default: return "Finished";
    }
}

const char* ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        // AppNotKnown has no case of its own and is answered here.
        default: return "AppNotKnown";
    }
}

const char* ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        // Unknown itself and unlisted values share this answer.
        default: return "Unknown";
    }
}

}  // namespace host
