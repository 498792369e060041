#pragma once
#include "host/Registry.h"

// The games service's identifiers of this game's boards and achievements, as the service issued
// them. They name what every player's scores and backups are stored under: never change one.
struct GPGSIds {
    static constexpr const char* leaderboard_hiscores_v2 = "CgkIrtb0sMAdEAIQAg";
    static constexpr const char* leaderboard_top_level = "CgkIrtb0sMAdEAIQAw";
    static constexpr const char* leaderboard_most_shots = "CgkIrtb0sMAdEAIQBA";
    static constexpr const char* achievement_hidden_2 = "CgkIrtb0sMAdEAIQBg";  // diamond units bought
    static constexpr const char* achievement_hidden = "CgkIrtb0sMAdEAIQBQ";    // coin units bought
    static constexpr const char* leaderboard_hiscores = "CgkIrtb0sMAdEAIQAQ";  // the first hiscore board, retired

    static void Register(host::Registrar& r) {
        TR_FIELDS(r, leaderboard_hiscores_v2, leaderboard_top_level, leaderboard_most_shots, achievement_hidden_2,
                  achievement_hidden, leaderboard_hiscores);
    }
};
