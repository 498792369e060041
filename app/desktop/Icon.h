#pragma once
#include <cstdint>
#include <vector>

#include "host/Png.h"

namespace desktop {

// The game's icon, drawn by its own painter: a corner of the table, a racket and the ball. The
// window shows it and the install carries it at the usual sizes, so both come from one drawing.
host::RgbaImage DrawIcon(int size);

}  // namespace desktop
