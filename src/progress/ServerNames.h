#pragma once
#include <map>
#include <string>

#include "progress/GPGSIds.h"

// The games server's names for the game's boards and the achievements it backs up, by the game's
// ids: what every client of that server (the window's, the page's) asks for.
inline std::map<std::string, std::string> GamesServerBoards() {
    return {{GPGSIds::leaderboard_hiscores_v2, "hiscore"}, {GPGSIds::leaderboard_top_level, "level"},
            {GPGSIds::leaderboard_most_shots, "shots"}};
}
inline std::map<std::string, std::string> GamesServerAchievements() {
    return {{GPGSIds::achievement_hidden, "achievement_hidden"}, {GPGSIds::achievement_hidden_2, "achievement_hidden_2"}};
}
