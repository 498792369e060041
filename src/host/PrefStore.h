#pragma once
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace host {

// Persistent key-value preferences. Absent keys read as 0, 0.0f or "".
// Every write must be durable by the time it returns (a store may be killed at any moment).
class PrefStore {
public:
    using Value = std::variant<int, float, std::string>;

    virtual ~PrefStore() = default;

    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    // A stored value of another type reads as the default of the requested type.
    virtual int GetInt(const std::string& key) const = 0;
    virtual float GetFloat(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteAll() = 0;

    // The stored value with its type; nullopt when absent or unreadable. Lets a reader tell a
    // tampered value (a string where an int belongs) from a real one.
    virtual std::optional<Value> Find(const std::string& key) const {
        const auto all = Snapshot();
        const auto it = all.find(key);
        return it == all.end() ? std::nullopt : std::optional<Value>(it->second);
    }

    // Every key with its value, ordered by key (the console's `prefs`).
    virtual std::map<std::string, Value> Snapshot() const = 0;

    // For a quiet moment (between runs, before exit): retries the writes that failed and tidies
    // the store's files. False while some write is still not stored.
    virtual bool Checkpoint() { return true; }

    // Between frames: tries once more, never waiting, the writes a lock or a full disk held back.
    virtual void RetryUnsaved() {}

    // Why some write is not stored (waiting for a retry, or refused for good); "" when every
    // write is. Reads already see the unstored writes.
    virtual std::string UnsavedError() const { return ""; }

    // Damage found in the store itself (a file cut short) that may have cost rows, already
    // reported with a copy kept aside; "" when none. Nothing is wiped on such a store's word.
    virtual std::string Damage() const { return ""; }

    // For a value only damage or tampering writes, before the game works past it: keeps a copy
    // of the store as it is now and prints one line on stderr, "tablerally: WHY; ...". A store
    // with no file has nothing to copy and only prints the line.
    virtual void KeepDamagedCopy(const std::string& why);
};

// Volatile store for tests and the console without a data dir.
class MemoryPrefStore final : public PrefStore {
public:
    void SetInt(const std::string& key, int value) override { values_[key] = value; }
    void SetFloat(const std::string& key, float value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }

    int GetInt(const std::string& key) const override { return Read<int>(key, 0); }
    float GetFloat(const std::string& key) const override { return Read<float>(key, 0.0f); }
    std::string GetString(const std::string& key) const override { return Read<std::string>(key, std::string()); }

    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteAll() override { values_.clear(); }
    std::optional<Value> Find(const std::string& key) const override {
        const auto it = values_.find(key);
        return it == values_.end() ? std::nullopt : std::optional<Value>(it->second);
    }
    std::map<std::string, Value> Snapshot() const override { return values_; }

private:
    template <typename T>
    T Read(const std::string& key, T fallback) const {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        const T* v = std::get_if<T>(&it->second);
        return v ? *v : fallback;
    }

    std::map<std::string, Value> values_;
};

inline void PrefStore::KeepDamagedCopy(const std::string& why) {
    std::fprintf(stderr, "tablerally: %s; the store is in memory only, so no copy is kept; nothing is deleted\n",
                 why.c_str());
}

}  // namespace host
