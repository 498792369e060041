#pragma once
#include <string>
#include <vector>

#include "host/Services.h"

namespace host {

// The store's side of the game's products where there is no real store (the console and the
// window's sandbox): titles and prices in US dollars. Ids it does not list are not for sale.
struct SandboxProduct {
    const char* id;
    const char* title;
    double priceUsd;
};

const SandboxProduct* FindSandboxProduct(const std::string& id);
// The registered products as the sandbox store reports them.
std::vector<Product> SandboxProducts(const std::vector<ProductDefinition>& definitions);
// The product of that id in a list, or null.
const Product* FindProduct(const std::vector<Product>& products, const std::string& id);

}  // namespace host
