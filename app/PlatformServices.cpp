/*
 * Gathers the services the window gives its game and picks where the boards are kept. The
 * constructor wires what needs no data dir; Open then adds purchases on their ledger and one games
 * service, chosen by the given or remembered address. The Services struct gets plain pointers to
 * objects owned here, so they must outlive its use.
 */
#include "PlatformServices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "host/SandboxPurchases.h"
#include "platform/games/ServiceUrl.h"
#include "platform/http/HttpGamesService.h"
#include "platform/redis/RedisGamesService.h"
#include "platform/sqlite/LocalGamesService.h"
#include "platform/sqlite/SqlitePurchaseLedger.h"
#include "progress/ServerNames.h"
#include "scene/content/Content.h"

namespace {

// The games server last asked for, kept in the data dir so that the next start needs no flag.
std::string Remembered(const std::string& dataDir) {
    std::ifstream in(dataDir + "/games-service");
    std::string url;
    std::getline(in, url);
    // A missing file leaves url empty, which reads the same as a line that is no games server's
    // address: nothing remembered.
    return host::games::IsGamesServer(url) ? url : "";
}

void Remember(const std::string& dataDir, const std::string& url) {
    const std::string path = dataDir + "/games-service";
    // Mode 0600 applies when the file is created. Open does not wait on the outcome: a failure
    // here leaves this session working.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string line = url + "\n";
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::fprintf(stderr, "tablerally: cannot remember the games server\n");
    close(fd);
}

}  // namespace

std::string GamesServerOptions(const std::string& url, const std::string& dataDir, const std::string& account,
                               host::HttpGamesOptions& options) {
    // Both checks run before the first assignment, so options is untouched when a reason comes
    // back.
    if (const std::string why = host::games::ServiceUrlProblem(url); !why.empty())
        return std::string("tablerally: --games-service: ").append(why);
    if (dataDir.empty()) return "tablerally: --games-service needs --data-dir (the account's token is kept there)";
    options.baseUrl = url;
    options.dataDir = dataDir;
    options.name = account;
    options.boards = GamesServerBoards();
    options.achievements = GamesServerAchievements();
    return "";
}

// ads_ takes the queue and the clock, so both must stay declared before it in the class.
PlatformServices::PlatformServices() : ads_(services_.queue, clock_, content::HouseAdFeatures()) {
    services_.ads = &ads_;
    services_.urls = &urls_;
    services_.prompts.push_back(&ads_);
}

// The games service goes first: its worker may still be answering into the queue.
PlatformServices::~PlatformServices() {
    // Both point into the HTTP service that games_ owns, so they are cleared before it goes.
    services_.runs = nullptr;
    services_.replays = nullptr;
    games_.reset();
}

std::string PlatformServices::Open(host::SqlitePrefStore& store, const std::string& dataDir,
                                   const std::string& gamesService, const std::string& account) {
    std::string error;
    ledger_ = host::SqlitePurchaseLedger::Open(store, error);
    if (!ledger_) return error;
    // Built on *ledger_, so the ledger has to open first; being declared after it, purchases_ is
    // also destroyed before it.
    purchases_ = std::make_unique<host::SandboxPurchases>(services_.queue, *ledger_, clock_);
    services_.purchases = purchases_.get();
    services_.prompts.push_back(purchases_.get());
    std::string service = gamesService.empty() ? Remembered(dataDir) : gamesService;
    if (host::games::IsGamesServer(service)) {
        host::HttpGamesOptions options;
        if (const std::string e = GamesServerOptions(service, dataDir, account, options); !e.empty()) {
            badAddress_ = true;
            return e;
        }
        // Reached once the options pass, so a refused address does not replace the remembered one.
        // A Redis address is not kept and must be given at each start.
        Remember(dataDir, service);
        auto http = std::make_unique<host::HttpGamesService>(options, services_.queue);
        // These pointers are taken before the move below, which leaves http null.
        services_.runs = http.get();
        services_.replays = http.get();
        games_ = std::move(http);
        std::fprintf(stderr, "tablerally: boards on the games server %s\n", service.c_str());
    } else if (service.empty()) {
        games_ = host::LocalGamesService::Open(store, services_.queue, error);
    } else {
        host::RedisEndpoint endpoint;
        error = host::ParseRedisUrl(service, endpoint);
        // Reflects the parse alone: failing to get an account name below returns an error with
        // this false.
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
