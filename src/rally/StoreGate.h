#pragma once
#include <functional>
#include <string>

namespace rally {

// What the rally asks of the store and the purchases, which live in a layer above it
// (src/challenges); the pattern is CollectionGate's. The defaults answer as if neither were there.
struct StoreGate {
    struct Hooks {
        // A product's price text ("SafetyNet" and the like).
        std::function<std::string(const std::string& identifier)> priceOf = [](const std::string&) {
            return std::string("N/A");
        };
        // A named request to the purchase controller ("BuySafetyNet" and the like).
        std::function<void(const std::string& operation)> sendToPurchases = [](const std::string&) {};
    } hooks;
};

}  // namespace rally
