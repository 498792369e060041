/*
 * Keeps sounds by name and mixes the playing ones into a stereo buffer. Play and PlayLoop look the
 * clip up through Find, which makes a lazy clip on first use, and hand a voice to Start. Mix then
 * adds the voices up, moves each on by its step and drops the one-shots that have ended. Voices
 * point into clips_, whose map nodes stay where they are as other names are added.
 */
#include "host/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

// Scales so that the loudest finite sample lands on 32767. With a peak of 0.5 the scale is 0.5 /
// 32767, so 0.5 is stored as 32767 and Mix gets 0.5 back by multiplying. A silent clip has scale 0
// and is stored as zeros, without dividing by it.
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

// A clip with no open function or no length is stored empty, so Find treats its name as one that
// plays nothing. The scale is 1 because streamed samples are already floats.
void Mixer::AddClip(const std::string& name, StreamedClip clip) {
    Packed p;
    p.sampleRate = clip.sampleRate;
    p.scale = 1.0f;
    if (clip.open && clip.length > 0) p.streamed = std::move(clip);
    clips_[name] = std::move(p);
}

void Mixer::AddLazyClip(const std::string& name, std::function<Clip()> make) {
    Packed p;
    p.make = std::move(make);
    clips_[name] = std::move(p);
}

const Mixer::Packed* Mixer::Find(const std::string& name) {
    const auto it = clips_.find(name);
    if (it != clips_.end() && it->second.make) {
        // Moved out first because the assignment below replaces the whole entry, make included;
        // that is also why the clip is made just once.
        const std::function<Clip()> make = std::move(it->second.make);
        it->second = Pack(make());
    }
    if (it != clips_.end() && it->second.Length() > 0) return &it->second;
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
    if (v.clip->streamed.open) {
        v.stream = v.clip->streamed.open();
        v.here = v.first = v.stream->Next();
        v.next = v.clip->streamed.length > 1 ? v.stream->Next() : 0.0f;
    }
    voices_.push_back(std::move(v));
}

// Moves a streamed voice's pair of samples on to sample i (and i + 1), back to the start after a loop.
void Mixer::StreamTo(Voice& v, size_t i) {
    const size_t length = v.clip->streamed.length;
    if (i < v.at) {
        v.stream->Restart();
        v.at = 0;
        v.here = v.stream->Next();
        v.next = length > 1 ? v.stream->Next() : 0.0f;
    }
    // Asks for nothing past the end: with length 3, reaching sample 2 sets next to 0 without a
    // fourth Next.
    while (v.at < i) {
        v.here = v.next;
        ++v.at;
        v.next = v.at + 1 < length ? v.stream->Next() : 0.0f;
    }
}

void Mixer::Play(const std::string& source, const std::string& clip, float volume, float pitch) {
    const Packed* c = Find(clip);
    // Written as negations so that NaN is turned down too.
    if (!c || !(pitch > 0.0f) || !(volume > 0.0f)) return;
    // Clip samples per output frame: pitch 2 on a 22050 Hz clip at 44100 Hz output gives 1.
    const double step = static_cast<double>(pitch) * c->sampleRate / std::max(outputRate_, 1);
    Start({c, source, 0.0, step, std::min(volume, 4.0f), false, nullptr});
}

void Mixer::PlayLoop(const std::string& source, const std::string& clip, float volume) {
    // Ends the source's one-shots as well as its loop, even when the new clip turns out to be
    // unknown.
    StopSource(source);
    const Packed* c = Find(clip);
    if (!c) return;
    Start({c, source, 0.0, static_cast<double>(c->sampleRate) / std::max(outputRate_, 1), std::max(volume, 0.0f), true, nullptr});
}

void Mixer::StopSource(const std::string& source) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source; }),
                  voices_.end());
}

void Mixer::Mix(float* stereo, int frames) {
    std::fill(stereo, stereo + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    for (Voice& v : voices_) {
        const std::vector<int16_t>& s = v.clip->samples;
        const size_t length = v.clip->Length();
        const double size = static_cast<double>(length);
        const float gain = v.volume * listenerVolume_ * v.clip->scale;
        for (int f = 0; f < frames; ++f) {
            if (v.position >= size) {
                if (!v.loop) break;
                // Keeps the fraction past the end, so 10.5 in a clip of 10 goes on at 0.5 and the
                // loop stays in time.
                v.position = std::fmod(v.position, size);
            }
            const size_t i = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i));
            float here = 0.0f, next = 0.0f;
            if (v.stream) {
                StreamTo(v, i);
                here = v.here;
                next = i + 1 < length ? v.next : (v.loop ? v.first : 0.0f);
            } else {
                here = s[i];
                next = i + 1 < length ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            }
            const float sample = (here + (next - here) * frac) * gain;
            stereo[2 * f] += sample;
            stereo[2 * f + 1] += sample;
            v.position += v.step;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.clip->Length()); }),
                  voices_.end());
    // A soft limit keeps a pile of overlapping one-shots from clipping harshly.
    for (int k = 0; k < 2 * frames; ++k) stereo[k] = std::tanh(stereo[k]);
}

}  // namespace host
