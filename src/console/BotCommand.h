#pragma once
#include "console/Console.h"
#include "game/Bot.h"

namespace console {

// `bot on|off`, `bot stats` and `bot until score|runs|starts N [SECONDS]` (until the score is
// N, or N more runs have ended or started; 600 s of game time at most; an error without a
// launched game). `bot stats` prints the launch's counts, its latest scores, and the worst,
// median, mean and best score and the runs of 100 or more over all its runs, the seconds it
// played (and of those, in runs), its purchases and its claimed challenges. `bot shop on|off` and `bot cap LOW HIGH|off` set its habits (see
// game::Bot::Habits; a cap takes effect from the next run). The bot plays after every frame the
// console runs.
void AddBotCommand(Console& console, game::Bot& bot);

}  // namespace console
