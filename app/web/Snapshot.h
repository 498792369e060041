#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/Text.h"
#include "host/Host.h"

namespace web {

// The scene drawn once by a renderer of its own (no memory of earlier frames) into a frame of
// width x height, as RGBA bytes whatever the painter's packing: what a build draws for a game
// state, comparable across builds.
std::vector<uint8_t> SnapshotRgba(const host::Host& host, desktop::TextSource& text, int width, int height);

// FNV-1a, 64 bits, as 16 hex digits.
std::string Fingerprint(const std::vector<uint8_t>& bytes);

}  // namespace web
