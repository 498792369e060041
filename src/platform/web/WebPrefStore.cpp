/*
 * Serves the game's prefs from memory and sends each change on to the page's storage. values_ is
 * what the game sees, while unsaved_, grouped_ and clearUnsaved_ are what the storage has yet to
 * take. A plain write goes out at once unless a wipe or a group is still waiting, in which case it
 * queues behind them. Checkpoint retries what is left, the wipe before the writes, and a refused
 * group goes out again as one commit with everything unsaved.
 */
#include "platform/web/WebPrefStore.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace host::web {

std::string WebPrefStore::Encode(const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return "i:" + std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        // The bits are stored as a whole number, so the float comes back exactly, with no rounding
        // through decimal text: 1.5 becomes "f:1069547520".
        uint32_t bits = 0;
        std::memcpy(&bits, f, sizeof bits);
        return "f:" + std::to_string(bits);
    }
    return "s:" + std::get<std::string>(value);
}

bool WebPrefStore::Decode(const std::string& text, Value& out) {
    // Two characters are enough: "s:" is a stored empty string.
    if (text.size() < 2 || text[1] != ':') return false;
    const char* first = text.data() + 2;
    const char* last = text.data() + text.size();
    switch (text[0]) {
        case 'i': {
            int v = 0;
            const auto res = std::from_chars(first, last, v);
            // from_chars stops at the first character it cannot use, so the end is checked as
            // well: "i:42x" is refused, as are "i:" and a number too large for int.
            if (res.ec != std::errc() || res.ptr != last || first == last) return false;
            out = v;
            return true;
        }
        case 'f': {
            uint32_t bits = 0;
            const auto res = std::from_chars(first, last, bits);
            if (res.ec != std::errc() || res.ptr != last || first == last) return false;
            float f = 0.0f;
            std::memcpy(&f, &bits, sizeof f);
            out = f;
            return true;
        }
        case 's': out = text.substr(2); return true;
        default: return false;
    }
}

void WebPrefStore::LoadItem(const std::string& key, const std::string& text) {
    Value value;
    if (!Decode(text, value)) {
        // Left where it is for a look: the key reads as absent, and the game goes on.
        std::fprintf(stderr, "tablerally: the stored value of '%s' is unreadable; it reads as unset\n", key.c_str());
        return;
    }
    values_[key] = std::move(value);
}

int WebPrefStore::GetInt(const std::string& key) const {
    const auto it = values_.find(key);
    // No conversion between types: a key holding a float or a string reads as 0 here, although
    // HasKey says it is there.
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float WebPrefStore::GetFloat(const std::string& key) const {
    const auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string WebPrefStore::GetString(const std::string& key) const {
    const auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

std::optional<PrefStore::Value> WebPrefStore::Find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::nullopt : std::optional<Value>(it->second);
}

bool WebPrefStore::Store(const std::string& key, const Value& value) { return PagePut(kPrefix + key, Encode(value)); }

void WebPrefStore::Write(const std::string& key, Value value) {
    // Memory changes first, so the game reads back its new value even when the storage refuses it.
    values_[key] = value;
    // Behind a wipe or a group not stored yet, a write waits: landing first, it would be undone.
    if (holding_ || clearUnsaved_ || !grouped_.empty() || !Store(key, value)) unsaved_[key] = std::move(value);
    else unsaved_.erase(key);
}

bool WebPrefStore::StoreTogether() {
    // The wipe has to land before the commit, since it removes every item under the prefix and
    // would take the new values with it. While it is refused, nothing else is sent.
    if (clearUnsaved_) clearUnsaved_ = !PageClear(kPrefix);
    if (clearUnsaved_) return false;
    std::vector<PageItem> items;
    for (const auto& [key, value] : unsaved_) items.push_back({kPrefix + key, Encode(value)});
    for (const auto& [name, text] : grouped_) items.push_back({name, text});
    // A refusal leaves both lists whole for the next try.
    if (!PageCommit(items)) return false;
    unsaved_.clear();
    grouped_.clear();
    return true;
}

bool WebPrefStore::WriteTogether(const std::function<void()>& writes, std::vector<PageItem> items) {
    // While this is set, Write puts values in unsaved_ instead of sending them, and StoreTogether
    // then commits them with the items. Writes left from before go along in the same commit.
    holding_ = true;
    writes();
    holding_ = false;
    for (PageItem& item : items) grouped_[item.name] = std::move(item.text);
    return StoreTogether();
}

void WebPrefStore::DeleteAll() {
    values_.clear();
    // Waiting prefs are dropped, or a later checkpoint would bring back what was wiped. grouped_
    // stays, because the purchase marks in it lie under another prefix.
    unsaved_.clear();
    clearUnsaved_ = !PageClear(kPrefix);
}

bool WebPrefStore::Checkpoint() {
    // A waiting group must not be split, so everything goes as one commit. Without one, the writes
    // below go singly, and one refused item does not hold back the others.
    if (!grouped_.empty()) return StoreTogether();
    if (clearUnsaved_) clearUnsaved_ = !PageClear(kPrefix);
    if (clearUnsaved_) return false;
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        if (Store(it->first, it->second)) it = unsaved_.erase(it);
        else ++it;
    }
    return unsaved_.empty();
}

std::string WebPrefStore::UnsavedError() const {
    // A refused wipe counts as one: two prefs, one grouped item and a wipe make 4.
    const size_t count = unsaved_.size() + grouped_.size() + (clearUnsaved_ ? 1 : 0);
    if (count == 0) return "";
    return "tablerally: the browser's storage refused " + std::to_string(count) +
           " write(s) (full, or storage is not allowed for this page); they are kept until it takes them";
}

}  // namespace host::web
