#pragma once
#include <map>
#include <string>

#include "host/LocalGames.h"

namespace host::web {

// The local player's bests and achievement steps on the page's storage, one item each
// ("tablerally-boards/NAME", "tablerally-steps/ID", a whole number), apart from the prefs so that
// a wipe keeps them.
class WebTally final : public LocalTally {
public:
    static constexpr const char* kBoardPrefix = "tablerally-boards/";
    static constexpr const char* kStepsPrefix = "tablerally-steps/";

    // One stored number as the page read it at start, by its whole name; false when the name is
    // not the tally's. A number it cannot read is left where it is, reported, and reads as none.
    bool LoadItem(const std::string& name, const std::string& text);

    bool Raise(const std::string& board, int64_t value) override;
    bool Add(const std::string& id, int64_t steps) override;
    bool Read(Table table, const std::string& key, std::optional<int64_t>& out) const override;

private:
    bool Put(Table table, const std::string& key, int64_t value);

    std::map<std::string, int64_t> boards_, steps_;
};

}  // namespace host::web
