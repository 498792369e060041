#include "host/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

Mixer::Packed Mixer::Pack(const Clip& clip) {
    Packed p;
    p.sampleRate = clip.sampleRate;
    float peak = 0.0f;
    for (const float v : clip.samples)
        if (std::isfinite(v)) peak = std::max(peak, std::fabs(v));
    p.scale = peak / 32767.0f;
    p.samples.reserve(clip.samples.size());
    for (const float v : clip.samples)
        // Whatever is not a number plays as silence.
        p.samples.push_back(peak > 0.0f && std::isfinite(v) ? static_cast<int16_t>(std::lrint(std::clamp(v / p.scale, -32767.0f, 32767.0f))) : 0);
    return p;
}

const Mixer::Packed* Mixer::Find(const std::string& name) {
    const auto it = clips_.find(name);
    if (it != clips_.end() && !it->second.samples.empty()) return &it->second;
    if (unknown_.insert(name).second) {
#ifndef NDEBUG
        std::fprintf(stderr, "sound: no clip named '%s'; it plays nothing\n", name.c_str());
#endif
    }
    return nullptr;
}

void Mixer::Start(Voice v) {
    if (voices_.size() >= kMaxVoices) {
        // The oldest one-shot gives way; loops are kept.
        const auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& x) { return !x.loop; });
        if (oldest == voices_.end()) return;
        voices_.erase(oldest);
    }
    voices_.push_back(std::move(v));
}

void Mixer::Play(const std::string& source, const std::string& clip, float volume, float pitch) {
    const Packed* c = Find(clip);
    if (!c || !(pitch > 0.0f) || !(volume > 0.0f)) return;
    const double step = static_cast<double>(pitch) * c->sampleRate / std::max(outputRate_, 1);
    Start({c, source, 0.0, step, std::min(volume, 4.0f), false});
}

void Mixer::PlayLoop(const std::string& source, const std::string& clip, float volume) {
    StopSource(source);
    const Packed* c = Find(clip);
    if (!c) return;
    Start({c, source, 0.0, static_cast<double>(c->sampleRate) / std::max(outputRate_, 1), std::max(volume, 0.0f), true});
}

void Mixer::StopSource(const std::string& source) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }),
                  voices_.end());
}

void Mixer::Mix(float* stereo, int frames) {
    std::fill(stereo, stereo + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    for (Voice& v : voices_) {
        const std::vector<int16_t>& s = v.clip->samples;
        const double size = static_cast<double>(s.size());
        const float gain = v.volume * listenerVolume_ * v.clip->scale;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= size) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, size);
            }
            const size_t i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            const float here = s[i];
            const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float sample = (here + (next - here) * frac) * gain;
            stereo[2 * f] += sample;
            stereo[2 * f + 1] += sample;
            v.position += v.step;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.clip->samples.size()); }),
                  voices_.end());
    // A soft limit keeps a pile of overlapping one-shots from clipping harshly.
    for (int k = 0; k < 2 * frames; ++k) stereo[k] = std::tanh(stereo[k]);
}

}  // namespace host
