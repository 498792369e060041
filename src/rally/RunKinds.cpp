/*
 * Turns names into the rally's enum values by exact, case-sensitive comparison. An unknown start
 * or end name falls back to a default value, while an unknown table size gives nullopt, so the
 * caller must check before using it.
 */
#include "rally/RunKinds.h"

namespace rally {

StartKind ParseStartKind(const std::string& name) {
    if (name == "Tutorial") return StartKind::Tutorial;
    if (name == "ContinueGame") return StartKind::ContinueGame;
    if (name == "Retry") return StartKind::Retry;
    return StartKind::Menu;
}

EndCause ParseEndCause(const std::string& name) {
    if (name == "Floor") return EndCause::Floor;
    if (name == "OwnSide") return EndCause::OwnSide;
    return EndCause::MissedBall;
}

std::optional<TableSize> ParseTableSize(const std::string& name) {
    if (name == "Normal") return TableSize::Normal;
    if (name == "Large") return TableSize::Large;
    if (name == "Small") return TableSize::Small;
    return std::nullopt;
}

}  // namespace rally
