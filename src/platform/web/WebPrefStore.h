#pragma once
#include <map>
#include <string>

#include "host/PrefStore.h"

namespace host::web {

// The saved state on the page's storage (localStorage, one item a key). Each write is handed to
// the page before it returns and the page stores it synchronously, so a reload or a closed tab
// keeps every write that returned; whether the browser has put it on disk by then is the
// browser's promise, not ours. A write the storage refuses (full, forbidden) stays in memory,
// is retried at each checkpoint and is named by UnsavedError; play goes on.
class WebPrefStore final : public PrefStore {
public:
    // One stored item as the page read it at start; a value it cannot read is skipped, reported.
    void LoadItem(const std::string& key, const std::string& text);

    void SetInt(const std::string& key, int value) override { Write(key, value); }
    void SetFloat(const std::string& key, float value) override { Write(key, value); }
    void SetString(const std::string& key, const std::string& value) override { Write(key, value); }
    int GetInt(const std::string& key) const override;
    float GetFloat(const std::string& key) const override;
    std::string GetString(const std::string& key) const override;
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteAll() override;
    std::optional<Value> Find(const std::string& key) const override;
    std::map<std::string, Value> Snapshot() const override { return values_; }
    bool Checkpoint() override;
    std::string UnsavedError() const override;

    // The item text of a value, and back: "i:42", "f:1069547520" (the float's bits), "s:text".
    static std::string Encode(const Value& value);
    static bool Decode(const std::string& text, Value& out);

private:
    void Write(const std::string& key, Value value);
    bool Store(const std::string& key, const Value& value);

    std::map<std::string, Value> values_;
    std::map<std::string, Value> unsaved_;  // refused by the storage, retried at checkpoints
    bool clearUnsaved_ = false;             // a DeleteAll the storage refused
};

}  // namespace host::web
