#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/Services.h"
#include "platform/games/ClientService.h"

namespace host::web {

// The games server as the page's games service and run poster (games::ClientService), over the
// page's fetch: a call only starts a fetch, and its answer comes back between frames through the
// ServiceQueue, so a silent server costs no frame time. The account and the runs not posted yet
// are kept in the page's storage (GamesPage.h), so a reload keeps the token and runs played
// offline are posted when the server answers again.
class FetchGamesService final : public games::ClientService {
public:
    FetchGamesService(games::ClientOptions options, ServiceQueue& queue, long timeoutMs = 5000);
    ~FetchGamesService() override;
    FetchGamesService(const FetchGamesService&) = delete;
    FetchGamesService& operator=(const FetchGamesService&) = delete;

    // The page's answer to fetch `id`: its status, or 0 with why in `body`. An answer to a fetch
    // this service did not start (or no longer waits for) is ignored.
    void Answer(uint32_t id, long status, std::string body);
    // Posts the runs kept (the page calls it now and then, and when the network is back).
    void Retry() { client_->PostQueued(); }

    size_t QueuedRuns() const { return client_->QueuedRuns(); }
    std::string LastError() const { return client_->LastError(); }

private:
    class Fetch;
    class PageStore;
    void OnClient(std::function<void(games::GamesClient&)> call, std::function<void()>, bool) override { call(*client_); }

    std::unique_ptr<Fetch> fetch_;
    std::unique_ptr<PageStore> store_;
    std::unique_ptr<games::GamesClient> client_;
};

}  // namespace host::web
