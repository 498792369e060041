#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/Sound.h"

namespace host {

// A mono clip of samples in [-1, 1].
struct Clip {
    std::vector<float> samples;
    int sampleRate = 44100;
    float Seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }
};

// A small software mixer: one-shots overlap on any source, a source's loop replaces its previous
// loop, pitch resamples, the listener volume scales everything. The platform pulls samples with
// Mix from its audio callback; calls must not overlap (the platform locks).
class Mixer final : public SoundOutput {
public:
    static constexpr size_t kMaxVoices = 32;

    explicit Mixer(int outputRate = 44100) : outputRate_(outputRate) {}

    void SetOutputRate(int rate) { outputRate_ = rate; }
    void AddClip(const std::string& name, const Clip& clip) { clips_[name] = Pack(clip); }
    bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }

    void Play(const std::string& source, const std::string& clip, float volume, float pitch) override;
    void PlayLoop(const std::string& source, const std::string& clip, float volume) override;
    void StopSource(const std::string& source) override;
    void SetListenerVolume(float volume) override { listenerVolume_ = volume; }

    // Writes `frames` interleaved stereo frames.
    void Mix(float* stereo, int frames);

    size_t ActiveVoices() const { return voices_.size(); }
    float ListenerVolume() const { return listenerVolume_; }
    // Names asked for that have no clip; each is reported once.
    const std::set<std::string>& UnknownClips() const { return unknown_; }

private:
    // A clip as kept: 16-bit samples and the one scale that gives them back, half the memory of
    // the floats, at a step (the clip's peak / 32767) far below what a speaker can show.
    struct Packed {
        std::vector<int16_t> samples;
        float scale = 0.0f;
        int sampleRate = 44100;
    };
    static Packed Pack(const Clip& clip);
    struct Voice {
        const Packed* clip;
        std::string source;
        double position;
        double step;
        float volume;
        bool loop;
    };
    const Packed* Find(const std::string& name);
    void Start(Voice v);

    int outputRate_;
    float listenerVolume_ = 1.0f;
    std::map<std::string, Packed> clips_;
    std::vector<Voice> voices_;
    std::set<std::string> unknown_;
};

}  // namespace host
