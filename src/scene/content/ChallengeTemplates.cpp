// The challenges the generator draws from. Base goals are what one to three runs of a new
// player give at tier 1; the generator multiplies them by a tier of up to 5 as levels rise.
// The rarer actions (the boosted tables, diamonds, shots around the net) come in once the
// player has seen the pick-ups and the table a while.
#include "scene/content/Content.h"

namespace content {

// clang-format off
const ChallengeTemplates& ShippedChallengeTemplates() {
    static const ChallengeTemplates templates = {
        // action        description                      base goal level
        {"Shots",        "hit_shots",                         25,  1},
        {"Games",        "play_games",                         3,  1},
        {"Score",        "score_points in one run",           10,  1},
        {"Dash",         "dash_times",                        10,  2},
        {"Time",         "rally for_seconds",                 60,  2},
        {"Distance",     "run_metres",                        25,  3},
        {"Coins",        "pick up_coins",                      6,  3},
        {"Hiscore",      "set_new hiscores",                   1,  4},
        {"Experience",   "earn_experience",                  250,  5},
        {"LargeTable",   "return_shots on the wide table",     4,  6},
        {"Diamonds",     "pick up_diamonds",                   2,  8},
        {"SmallTable",   "return_shots on the narrow table",   3,  8},
        {"AroundTheNet", "hit_shots around the net",           2, 10},
    };
    return templates;
}
// clang-format on

}  // namespace content
