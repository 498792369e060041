/*
 * Lets a test cut off saving partway through and then look at what was kept. Each write first asks
 * Alive, which spends one unit of writesLeft; refused writes vanish silently, while reads still
 * answer from disk.
 */
#pragma once
#include <map>
#include <optional>
#include <string>

#include "host/PrefStore.h"

// A store whose process can die: after writesLeft more writes nothing else reaches the disk.
class CutOffStore final : public host::PrefStore {
public:
    host::MemoryPrefStore disk;
    int writesLeft = -1;  // unlimited

    void SetInt(const std::string& k, int v) override { if (Alive()) disk.SetInt(k, v); }
    void SetFloat(const std::string& k, float v) override { if (Alive()) disk.SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { if (Alive()) disk.SetString(k, v); }
    int GetInt(const std::string& k) const override { return disk.GetInt(k); }
    float GetFloat(const std::string& k) const override { return disk.GetFloat(k); }
    std::string GetString(const std::string& k) const override { return disk.GetString(k); }
    bool HasKey(const std::string& k) const override { return disk.HasKey(k); }
    // Clearing costs one write, however many keys it removes.
    void DeleteAll() override { if (Alive()) disk.DeleteAll(); }
    std::optional<Value> Find(const std::string& k) const override { return disk.Find(k); }
    std::map<std::string, Value> Snapshot() const override { return disk.Snapshot(); }

private:
    // With writesLeft at 2, two writes land and the third is dropped. A negative count is not
    // decremented, so it stays unlimited.
    bool Alive() {
        if (writesLeft == 0) return false;
        if (writesLeft > 0) --writesLeft;
        return true;
    }
};
