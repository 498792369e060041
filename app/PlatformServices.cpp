#include "PlatformServices.h"

#include <cstdio>

#include "platform/redis/RedisGamesService.h"
#include "platform/sqlite/LocalGamesService.h"
#include "platform/sqlite/SandboxPurchases.h"
#include "scene/content/Content.h"

PlatformServices::PlatformServices() : ads_(services_.queue, clock_, content::HouseAdFeatures()) {
    services_.ads = &ads_;
    services_.urls = &urls_;
    services_.prompts.push_back(&ads_);
}

// The games service goes first: its worker may still be answering into the queue.
PlatformServices::~PlatformServices() { games_.reset(); }

std::string PlatformServices::Open(host::SqlitePrefStore& store, const std::string& gamesService,
                                   const std::string& account) {
    std::string error;
    ledger_ = host::PurchaseLedger::Open(store, error);
    if (!ledger_) return error;
    purchases_ = std::make_unique<host::SandboxPurchases>(services_.queue, *ledger_, clock_);
    services_.purchases = purchases_.get();
    services_.prompts.push_back(purchases_.get());
    if (gamesService.empty()) {
        games_ = host::LocalGamesService::Open(store, services_.queue, error);
    } else {
        host::RedisEndpoint endpoint;
        error = host::ParseRedisUrl(gamesService, endpoint);
        badAddress_ = !error.empty();
        if (badAddress_) return "tablerally: --games-service: " + error;
        const std::string name = host::GamesAccount(store, account, error);
        if (name.empty()) return error;
        games_ = std::make_unique<host::RedisGamesService>(endpoint, name, name, services_.queue);
        // The name a second installation needs to share this account.
        std::fprintf(stderr, "tablerally: boards on %s as account %s\n", endpoint.Describe().c_str(), name.c_str());
    }
    if (!games_) return error;
    services_.games = games_.get();
    return "";
}
