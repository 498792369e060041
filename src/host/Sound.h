#pragma once
#include <string>
#include <vector>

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

// Headless: remembers what played.
class RecordingSound final : public SoundOutput {
public:
    void Play(const std::string& source, const std::string& clip, float volume, float pitch) override {
        played.push_back({source, clip, volume, pitch, false});
    }
    void PlayLoop(const std::string& source, const std::string& clip, float volume) override {
        played.push_back({source, clip, volume, 1.0f, true});
    }
    void StopSource(const std::string& source) override { stopped.push_back(source); }
    void SetListenerVolume(float volume) override { listenerVolume = volume; }

    int Count(const std::string& clip) const {
        int n = 0;
        for (const auto& p : played) n += p.clip == clip;
        return n;
    }

    std::vector<PlayedSound> played;
    std::vector<std::string> stopped;
    float listenerVolume = 1.0f;
};

}  // namespace host
