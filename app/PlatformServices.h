#pragma once
#include <memory>
#include <string>

#include "host/ConsoleServices.h"
#include "host/HouseAds.h"
#include "host/Services.h"
#include "host/WallClock.h"

namespace host {
struct HttpGamesOptions;
class SqlitePrefStore;
class PurchaseLedger;
class SandboxPurchases;
class GamesService;
}  // namespace host

// The client's options for a games server's address (http:// or https://) on a data dir: "" or why
// not (plain http is for this machine only).
std::string GamesServerOptions(const std::string& url, const std::string& dataDir, const std::string& account,
                               host::HttpGamesOptions& options);

// The window's services on a data dir: the house ad break, the sandbox store with its ledger,
// and the games service, local or on a Redis server. Lives longer than the game it serves.
class PlatformServices {
public:
    PlatformServices();
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    // "" or one line for stderr. gamesService is "" (the one remembered in the data dir, else
    // local), http(s)://... (a games server, then remembered) or redis://...; account names the
    // player there ("" keeps the data dir's own).
    std::string Open(host::SqlitePrefStore& store, const std::string& dataDir, const std::string& gamesService,
                     const std::string& account);

    host::Services& Services() { return services_; }
    // The last Open failed on the games service address: a bad command line, not a bad data dir.
    bool BadAddress() const { return badAddress_; }

private:
    bool badAddress_ = false;
    host::Services services_;
    host::ServiceRecord record_;
    host::RecordingUrlOpener urls_{record_};
    host::SystemClock clock_;
    host::HouseAds ads_;
    std::unique_ptr<host::PurchaseLedger> ledger_;
    std::unique_ptr<host::SandboxPurchases> purchases_;
    std::unique_ptr<host::GamesService> games_;
};
