/*
 * Keeps two sets of numbers, best scores and achievement steps, in maps that mirror the page's
 * storage. Raise and Add work out the new number from memory and pass it to Put, which changes the
 * map only after the storage took the item. Unlike the prefs, a refused number is not queued: the
 * caller gets false and the old number stands.
 */
#include "platform/web/WebTally.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "platform/web/PageImports.h"

namespace host::web {

bool WebTally::LoadItem(const std::string& name, const std::string& text) {
    const bool board = name.rfind(kBoardPrefix, 0) == 0;
    if (!board && name.rfind(kStepsPrefix, 0) != 0) return false;
    const std::string key = name.substr(std::string(board ? kBoardPrefix : kStepsPrefix).size());
    int64_t value = 0;
    const char* last = text.data() + text.size();
    const auto res = std::from_chars(text.data(), last, value);
    // The whole text must be a number that fits, so "12 " is refused. The result is still true,
    // because the name was the tally's.
    if (text.empty() || res.ec != std::errc() || res.ptr != last) {
        std::fprintf(stderr, "tablerally: the stored number '%s' is unreadable; it reads as none\n", name.c_str());
        return true;
    }
    (board ? boards_ : steps_)[key] = value;
    return true;
}

bool WebTally::Put(Table table, const std::string& key, int64_t value) {
    const bool board = table == Table::Boards;
    if (!PagePut((board ? kBoardPrefix : kStepsPrefix) + key, std::to_string(value))) return false;
    (board ? boards_ : steps_)[key] = value;
    return true;
}

bool WebTally::Raise(const std::string& board, int64_t value) {
    const auto it = boards_.find(board);
    // An equal or lower score is a success without a write.
    if (it != boards_.end() && it->second >= value) return true;
    return Put(Table::Boards, board, value);
}

bool WebTally::Add(const std::string& id, int64_t steps) {
    const auto it = steps_.find(id);
    // An unseen id counts from 0. The range test below subtracts because the sum itself could
    // overflow: at 5 below the maximum, adding 10 gives the maximum.
    const int64_t now = it == steps_.end() ? 0 : it->second;
    // A sum past the range stays at its top, as a tampered count cannot wrap to a small one.
    const int64_t sum = steps > std::numeric_limits<int64_t>::max() - now ? std::numeric_limits<int64_t>::max() : now + steps;
    return Put(Table::Achievements, id, sum);
}

bool WebTally::Read(Table table, const std::string& key, std::optional<int64_t>& out) const {
    const auto& numbers = table == Table::Boards ? boards_ : steps_;
    const auto it = numbers.find(key);
    // A missing key leaves out untouched and is no failure.
    if (it != numbers.end()) out = it->second;
    return true;
}

}  // namespace host::web
