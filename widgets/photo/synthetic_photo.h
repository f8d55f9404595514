#pragma once
// Made-up cat photos for the demo snapshot and the placeholders: a soft gradient room with a few
// out-of-focus lights, a large pixel-art cat from the artwork catalogue sitting on a cushion of
// shadow, and a little film grain. Deterministic for a seed.
#include <cstdint>

#include "toolkit/bitmap.h"

namespace purrcast {

enum class PhotoMood { sunny, dusk, mint, lilac, rose };

ui::Bitmap syntheticCatPhoto(const ui::Bitmap& sprite, int width, int height, std::uint64_t seed, PhotoMood mood);

}  // namespace purrcast
