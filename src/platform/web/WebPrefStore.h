#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/PrefStore.h"
#include "platform/web/PageImports.h"

namespace host::web {

// The saved state on the page's storage (localStorage, one item a key, "tablerally/KEY"). Each
// write is handed to the page before it returns and the page stores it synchronously, so a reload
// or a closed tab keeps every write that returned; whether the browser has put it on disk by then
// is the browser's promise, not ours. A write the storage refuses (full, forbidden) stays in
// memory, is retried at each checkpoint and is named by UnsavedError; play goes on.
class WebPrefStore final : public PrefStore {
public:
    static constexpr const char* kPrefix = "tablerally/";

    // One stored item as the page read it at start, by its key (the name after the prefix); a
    // value it cannot read is skipped, reported.
    void LoadItem(const std::string& key, const std::string& text);

    // Runs `writes` and stores what they wrote and `items` (the page's other items) as one write,
    // all or none. False when the storage refused it: then it is kept, and so is every write after
    // it, until a checkpoint stores them all as one (nothing lands ahead of the group).
    bool WriteTogether(const std::function<void()>& writes, std::vector<PageItem> items);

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
    // Every unsaved write and item as one write of the page's storage.
    bool StoreTogether();

    std::map<std::string, Value> values_;
    std::map<std::string, Value> unsaved_;        // refused by the storage, retried at checkpoints
    std::map<std::string, std::string> grouped_;  // other items of a refused group, by whole name
    bool clearUnsaved_ = false;                   // a DeleteAll the storage refused
    bool holding_ = false;                        // inside WriteTogether: writes wait for its one write
};

}  // namespace host::web
