#pragma once
#include <optional>
#include <string>

// The names the console and the scene use for a run's start, its end and the table, parsed once
// into the values the rally works with.
namespace rally {

// "Menu" (and any name not below), "Tutorial", "ContinueGame", "Retry".
enum class StartKind { Menu, Tutorial, ContinueGame, Retry };
StartKind ParseStartKind(const std::string& name);

// "Floor", "OwnSide"; any other name ("Bounds") is a missed ball.
enum class EndCause { Floor, OwnSide, MissedBall };
EndCause ParseEndCause(const std::string& name);

// "Normal", "Large", "Small"; another name is none of them.
enum class TableSize { Normal, Large, Small };
std::optional<TableSize> ParseTableSize(const std::string& name);

}  // namespace rally
