#pragma once
#include <functional>
#include <map>
#include <string>

#include "host/Mixer.h"

namespace scene {

// The game's sounds, made in code at start-up: one clip per name the sound player uses, and the
// looping music. No sound files.
std::map<std::string, host::Clip> SynthesizeSounds(int sampleRate = 44100);
// The same clips handed over one at a time as each is made, so that no more than one is held
// in floats.
void SynthesizeSounds(int sampleRate, const std::function<void(const std::string& name, host::Clip clip)>& take);
// Every clip but the music, handed over as above; and the music as a stream made while it plays
// (its samples are those of the "music" clip, without 15 s of them kept).
void SynthesizeEffects(int sampleRate, const std::function<void(const std::string& name, host::Clip clip)>& take);
host::StreamedClip StreamedMusic(int sampleRate);
// The effects as makers, for each to be made the first time it plays: the same samples.
void EffectMakers(int sampleRate, const std::function<void(const std::string& name, std::function<host::Clip()> make)>& take);

}  // namespace scene
