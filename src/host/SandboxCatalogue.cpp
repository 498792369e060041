/*
 * Turns the game's product definitions into a store listing by looking each id up in a fixed price
 * table. Both searches match ids exactly and give a pointer into what they searched, or null.
 */
#include "host/SandboxCatalogue.h"

namespace host {
namespace {

constexpr SandboxProduct kProducts[] = {
    {"vexacoinpackone", "500 coins", 0.99},
    {"vexacoinpacktwo", "1250 coins", 1.99},
    {"vexacoinpackthree", "5000 coins", 4.99},
    {"diamondpackone", "50 diamonds", 0.99},
    {"vexaunlimitedlives", "Unlimited lives", 2.99},
    {"vexadoublexp", "Double experience", 1.99},
    {"vexadoublecoins", "Double coins", 1.99},
    {"vexasafetynet", "Safety net", 1.99},
    {"vexachallengetwo", "Second challenge slot", 0.99},
    {"vexachallengethree", "Third challenge slot", 0.99},
};

}  // namespace

const SandboxProduct* FindSandboxProduct(const std::string& id) {
    for (const SandboxProduct& p : kProducts) {
        if (id == p.id) return &p;
    }
    return nullptr;
}

// The pointer refers into the caller's vector, so it is good only while that vector lives and is
// not resized.
const Product* FindProduct(const std::vector<Product>& products, const std::string& id) {
    for (const Product& p : products) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

std::vector<Product> SandboxProducts(const std::vector<ProductDefinition>& definitions) {
    std::vector<Product> products;
    for (const ProductDefinition& d : definitions) {
        Product p;
        p.id = d.id;
        p.storeProductId = "sandbox." + d.id;
        p.kind = d.kind;
        // An id missing from the table still gets an entry, without title or price. A listed one,
        // such as "vexadoublexp", becomes "sandbox.vexadoublexp" at 1.99 USD.
        if (const SandboxProduct* known = FindSandboxProduct(d.id)) {
            p.availableToPurchase = true;
            p.title = known->title;
            p.localizedPrice = known->priceUsd;
            p.isoCurrencyCode = "USD";
        }
        products.push_back(p);
    }
    return products;
}

}  // namespace host
