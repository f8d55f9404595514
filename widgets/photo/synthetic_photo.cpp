/*
 * Paints a made-up cat photo pixel by pixel into a new opaque bitmap. A seeded generator places
 * seven soft lights, then each row blends, in a fixed order, a diagonal gradient, a darker floor
 * band, the lights, an elliptical contact shadow, the sprite scaled by nearest neighbour, and
 * finally a vignette and per-pixel grain. The same seed, size, mood and sprite always give the
 * same pixels.
 */
#include "widgets/photo/synthetic_photo.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace purrcast {
namespace {

struct Rgb {
  double red, green, blue;
};

// Straight interpolation from a to b with no clamping: t of 0 gives a and t of 1 gives b.
Rgb mix(const Rgb& a, const Rgb& b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t, a.blue + (b.blue - a.blue) * t};
}

struct Palette {
  Rgb top, bottom, floor, light;
};

Palette paletteFor(PhotoMood mood) {
  switch (mood) {
    case PhotoMood::sunny: return {{0.99, 0.86, 0.62}, {0.96, 0.67, 0.45}, {0.70, 0.45, 0.32}, {1.0, 0.97, 0.85}};
    case PhotoMood::dusk: return {{0.42, 0.45, 0.72}, {0.93, 0.60, 0.55}, {0.36, 0.28, 0.38}, {1.0, 0.85, 0.70}};
    case PhotoMood::mint: return {{0.78, 0.93, 0.86}, {0.48, 0.74, 0.70}, {0.30, 0.45, 0.42}, {0.95, 1.0, 0.95}};
    case PhotoMood::lilac: return {{0.86, 0.80, 0.97}, {0.62, 0.55, 0.86}, {0.38, 0.32, 0.52}, {1.0, 0.95, 1.0}};
    case PhotoMood::rose: return {{1.0, 0.85, 0.88}, {0.93, 0.58, 0.66}, {0.55, 0.33, 0.40}, {1.0, 0.93, 0.93}};
  }
  // Reached only for a value outside the named moods, which then falls back to the sunny palette.
  return paletteFor(PhotoMood::sunny);
}

std::uint64_t mixBits(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ULL;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

// Advances the state, then divides its top 53 bits by 2^53, giving a double in [0, 1).
double unitRandom(std::uint64_t& state) {
  state = mixBits(state);
  return double(state >> 11) / double(1ULL << 53);
}

struct Bokeh {
  double x, y, radius, strength;
};

// Each channel is clamped to [0, 1] and rounded to 0–255, with the alpha byte forced to full. For
// example, 0.5 becomes 128.
std::uint32_t pack(double red, double green, double blue) {
  auto channel = [](double value) { return std::uint32_t(std::clamp(value, 0.0, 1.0) * 255 + 0.5); };
  return 0xFF000000u | (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

}  // namespace

ui::Bitmap syntheticCatPhoto(const ui::Bitmap& sprite, int width, int height, std::uint64_t seed, PhotoMood mood) {
  ui::Bitmap photo;
  // A non-positive size returns the default bitmap untouched.
  if (width <= 0 || height <= 0) return photo;
  photo.width = width;
  photo.height = height;
  photo.pixels.resize(std::size_t(width) * std::size_t(height));
  const Palette palette = paletteFor(mood);
  std::uint64_t state = seed * 7919 + 17;
  std::array<Bokeh, 7> lights{};
  const double shortSide = std::min(width, height);
  // Draws happen left to right in the braced list: x, y, radius, strength. Reordering them moves
  // every light for the same seed. The lights stay in the top 60% of the height, with a radius of
  // 4–11% of the short side and a strength of 0.10–0.28.
  for (auto& light : lights) {
    light = {unitRandom(state) * width, unitRandom(state) * height * 0.6, shortSide * (0.04 + 0.07 * unitRandom(state)),
             0.10 + 0.18 * unitRandom(state)};
  }
  // The cat sits on the floor line.
  // Small enough that the wide crop of a medium widget still shows the whole head.
  const double floorLine = 0.84 * height;
  const double catSize = 0.58 * shortSide;
  const double catLeft = (width - catSize) / 2;
  // Puts 96% of the cat above the floor line. For a 100×100 photo, catSize is 58, catLeft is 21
  // and catTop is 28.32.
  const double catTop = floorLine - catSize * 0.96;
  const double shadowCentreY = floorLine - catSize * 0.02;

  // sqrt of the squares, not std::hypot: hypot's overflow care costs a tenth of a camera-sized
  // photo's time, and these distances are small.
  const auto length = [](double a, double b) { return std::sqrt(a * a + b * b); };
  // Each light and the shadow touch only a box around them: pixels outside it skip the distance
  // test (a pixel there is out of reach whatever the test would say), so a camera-sized photo
  // costs a few passes of its pixels, not one per light.
  struct Reach {
    double left, right, top, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  };
  std::array<Reach, lights.size()> lightReach{};
  for (std::size_t index = 0; index < lights.size(); ++index) {
    const Bokeh& light = lights[index];
    // The 1.3 matches the glow cutoff below, and the extra pixel covers rounding at the box edge.
    const double reach = 1.3 * light.radius + 1;
    lightReach[index] = {light.x - reach, light.x + reach, light.y - reach, light.y + reach};
  }
  const double shadowHalfWidth = catSize * 0.45 + 1, shadowHalfHeight = catSize * 0.07 + 1;
  const Reach shadowReach{width / 2.0 - shadowHalfWidth, width / 2.0 + shadowHalfWidth, shadowCentreY - shadowHalfHeight,
                          shadowCentreY + shadowHalfHeight};
  // Holds, for the current row only, the indices of lights whose box covers that row.
  // rowLightCount says how many are valid.
  std::array<std::size_t, lights.size()> rowLights{};
  for (int y = 0; y < height; ++y) {
    // The max keeps a one-pixel-tall photo from dividing by zero, so v is 0 there.
    const double v = double(y) / std::max(1, height - 1);
    std::size_t rowLightCount = 0;
    for (std::size_t index = 0; index < lights.size(); ++index) {
      if (y >= lightReach[index].top && y <= lightReach[index].bottom) rowLights[rowLightCount++] = index;
    }
    const bool rowHasShadow = y >= shadowReach.top && y <= shadowReach.bottom;
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / std::max(1, width - 1);
      Rgb colour = mix(palette.top, palette.bottom, std::clamp(0.75 * v + 0.25 * u, 0.0, 1.0));
      if (y > floorLine) {
        // Depth runs from 0 at the floor line to about 1 at the bottom row, so the floor tint
        // grows from 0.45 to 0.75.
        const double depth = (y - floorLine) / std::max(1.0, height - floorLine);
        colour = mix(colour, palette.floor, 0.45 + 0.3 * depth);
      }
      for (std::size_t slot = 0; slot < rowLightCount; ++slot) {
        const std::size_t index = rowLights[slot];
        if (!lightReach[index].contains(x, y)) continue;
        const Bokeh& light = lights[index];
        const double distance = length(x - light.x, y - light.y) / light.radius;
        if (distance < 1.3) {
          // Full strength within one radius, fading linearly to zero at 1.3 radii. A distance of
          // 1.15 gives half strength.
          const double glow = light.strength * std::clamp(1.3 - distance, 0.0, 0.3) / 0.3;
          colour = mix(colour, palette.light, glow);
        }
      }
      // A soft contact shadow under the cat.
      if (rowHasShadow && shadowReach.contains(x, y)) {
        const double shadowDistance =
            length((x - width / 2.0) / (catSize * 0.45), (y - shadowCentreY) / (catSize * 0.07));
        // Darkens by up to 28% at the ellipse centre, falling off with the square of the
        // normalised distance.
        if (shadowDistance < 1) colour = mix(colour, {0, 0, 0}, 0.28 * (1 - shadowDistance * shadowDistance));
      }
      // The cat, nearest neighbour so its pixels stay square.
      if (!sprite.empty() && x >= catLeft && x < catLeft + catSize && y >= catTop && y < catTop + catSize) {
        // The clamp keeps rounding at the far edge of the cat box inside the sprite.
        const int spriteX = std::clamp(int((x - catLeft) / catSize * sprite.width), 0, sprite.width - 1);
        const int spriteY = std::clamp(int((y - catTop) / catSize * sprite.height), 0, sprite.height - 1);
        const std::uint32_t pixel = sprite.pixels[std::size_t(spriteY) * std::size_t(sprite.width) + std::size_t(spriteX)];
        // Sprite pixels are read as premultiplied ARGB, so the colour is the sprite's plus the
        // background's times (1 − alpha).
        const double alpha = double(pixel >> 24) / 255;
        const Rgb premultiplied{double((pixel >> 16) & 0xFF) / 255, double((pixel >> 8) & 0xFF) / 255,
                                double(pixel & 0xFF) / 255};
        colour = {premultiplied.red + colour.red * (1 - alpha), premultiplied.green + colour.green * (1 - alpha),
                  premultiplied.blue + colour.blue * (1 - alpha)};
      }
      // Vignette and grain.
      const double edge = length(u - 0.5, v - 0.5);
      // Only pixels more than 0.3 from the centre darken. Even the corners, about 0.71 away, lose
      // only about 9%.
      const double darken = 1 - 0.22 * std::clamp(edge - 0.3, 0.0, 1.0);
      // Grain comes from the seed and coordinates rather than the light state, so each pixel's
      // offset lies within ±0.025 and is repeatable.
      const double grain = (double(mixBits(seed ^ (std::uint64_t(y) << 32) ^ std::uint64_t(x)) & 0xFF) / 255 - 0.5) * 0.05;
      photo.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
          pack(colour.red * darken + grain, colour.green * darken + grain, colour.blue * darken + grain);
    }
  }
  return photo;
}

}  // namespace purrcast
