#pragma once
#include <memory>
#include <string>

#include "host/LocalGames.h"
#include "platform/sqlite/SqlitePrefStore.h"

namespace host {

// The local player's games service kept in the store's file beside the prefs (tables
// game_boards and game_achievements), so a wipe of the prefs keeps it.
class LocalGamesService final : public LocalGames {
public:
    // Null with error set when its tables cannot be made.
    static std::unique_ptr<LocalGamesService> Open(SqlitePrefStore& store, ServiceQueue& queue, std::string& error);
    LocalGamesService(std::unique_ptr<LocalTally> tally, ServiceQueue& queue)
        : LocalGames(*tally, queue), tally_(std::move(tally)) {}

private:
    std::unique_ptr<LocalTally> tally_;
};

// The name a player's account goes by on a shared games service: made once per data dir and
// kept there, or the one given (then kept for the next launches). "" with error set when the
// store cannot keep it.
std::string GamesAccount(SqlitePrefStore& store, const std::string& given, std::string& error);

}  // namespace host
