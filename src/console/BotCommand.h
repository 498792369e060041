#pragma once
#include "console/Console.h"
#include "game/Bot.h"

namespace console {

// `bot on|off`, `bot stats` and `bot until score|runs|starts N [SECONDS]` (until the score is
// N, or N more runs have ended or started; 600 s of game time at most). The bot plays after
// every frame the console runs.
void AddBotCommand(Console& console, game::Bot& bot);

}  // namespace console
