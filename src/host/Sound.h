#pragma once
#include <map>
#include <string>

#include "host/RecentList.h"

namespace host {

// Named sources: "main" for one-shots, "score" (pitched), "music" (looping).
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void Play(const std::string& source, const std::string& clip, float volume, float pitch) = 0;
    virtual void PlayLoop(const std::string& source, const std::string& clip, float volume) = 0;
    virtual void StopSource(const std::string& source) = 0;
    virtual void SetListenerVolume(float volume) = 0;
};

struct PlayedSound {
    std::string source;
    std::string clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
};

// Headless: remembers the latest sounds and counts every one, in bounded memory however long it plays.
class RecordingSound final : public SoundOutput {
public:
    static constexpr size_t kKeptSounds = 1024;

    void Play(const std::string& source, const std::string& clip, float volume, float pitch) override {
        Record({source, clip, volume, pitch, false});
    }
    void PlayLoop(const std::string& source, const std::string& clip, float volume) override {
        Record({source, clip, volume, 1.0f, true});
    }
    void StopSource(const std::string& source) override { stopped.push_back(source); }
    void SetListenerVolume(float volume) override { listenerVolume = volume; }

    // Plays of the clip since construction or Clear(), including those no longer in `played`.
    int Count(const std::string& clip) const {
        const auto it = counts_.find(clip);
        return it == counts_.end() ? 0 : it->second;
    }
    void Clear() {
        played.clear();
        stopped.clear();
        counts_.clear();
    }

    RecentList<PlayedSound> played{kKeptSounds};
    RecentList<std::string> stopped{kKeptSounds};
    float listenerVolume = 1.0f;

private:
    void Record(PlayedSound sound) {
        ++counts_[sound.clip];
        played.push_back(std::move(sound));
    }

    std::map<std::string, int> counts_;  // one entry per clip name: the content's few dozen
};

}  // namespace host
