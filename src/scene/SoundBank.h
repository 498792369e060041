#pragma once
#include <map>
#include <string>

#include "host/Mixer.h"

namespace scene {

// The game's sounds, made in code at start-up: one clip per name the sound player uses, and the
// looping music. No sound files.
std::map<std::string, host::Clip> SynthesizeSounds(int sampleRate = 44100);

}  // namespace scene
