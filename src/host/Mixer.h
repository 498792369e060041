#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

// A clip made sample by sample as it plays, for a long loop that would be large kept whole:
// Next gives the samples from the first on, the same ones again after Restart.
class SampleStream {
public:
    virtual ~SampleStream() = default;
    virtual float Next() = 0;
    virtual void Restart() = 0;
};
struct StreamedClip {
    std::function<std::unique_ptr<SampleStream>()> open;  // one stream for each voice playing it
    size_t length = 0;  // samples
    int sampleRate = 44100;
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
    void AddClip(const std::string& name, StreamedClip clip);
    // A clip made the first time it is played (or looped): a game plays few of its clips.
    void AddLazyClip(const std::string& name, std::function<Clip()> make);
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
    // the floats, at a step (the clip's peak / 32767) far below what a speaker can show. Or a
    // streamed one, whose samples are made as the voice reaches them.
    struct Packed {
        std::vector<int16_t> samples;
        float scale = 0.0f;
        int sampleRate = 44100;
        StreamedClip streamed;
        std::function<Clip()> make;  // a lazy clip's, until it is made
        size_t Length() const { return streamed.open ? streamed.length : samples.size(); }
    };
    static Packed Pack(const Clip& clip);
    struct Voice {
        const Packed* clip;
        std::string source;
        double position;
        double step;
        float volume;
        bool loop;
        // A streamed clip's: its stream, which sample `here` is, it and the one after.
        std::unique_ptr<SampleStream> stream;
        size_t at = 0;
        float here = 0.0f, next = 0.0f, first = 0.0f;
    };
    const Packed* Find(const std::string& name);
    void Start(Voice v);
    static void StreamTo(Voice& v, size_t i);

    int outputRate_;
    float listenerVolume_ = 1.0f;
    std::map<std::string, Packed> clips_;
    std::vector<Voice> voices_;
    std::set<std::string> unknown_;
};

}  // namespace host
