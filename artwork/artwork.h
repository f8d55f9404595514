#pragma once
// The project's own pixel-art pictures, served by asset name.
//
// Every picture has a twin for dark backgrounds named with "-white" appended (same shape, light
// outlines). Pictures are small (16 to 48 pixels a side); views scale them without interpolation.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/bitmap.h"

namespace purrcast::artwork {

class SpriteLibrary;

// One sprite source file: its name (for messages) and its text.
struct SpriteSource {
  std::string_view fileName;
  std::string_view text;
};

// The sprite sources compiled into this program.
const std::vector<SpriteSource>& embeddedSpriteSources();

// Serves the pictures of the embedded sprite sources. Built once; lookups are read-only and safe
// from any thread.
class ArtworkCatalogue final : public ui::ImageCatalogue {
 public:
  // Reads the given sprite sources (file name, text); each picture and its twin are painted
  // when first found.
  explicit ArtworkCatalogue(const std::vector<SpriteSource>& sources);
  ~ArtworkCatalogue() override;

  ui::SharedBitmap find(std::string_view name) const override;

  // Base names (without "-white"), in the order the sources declare them.
  const std::vector<std::string>& baseNames() const;
  // Problems found while reading the sources and painting every picture ("file:line: what");
  // empty for good art.
  std::vector<std::string> problems() const;

 private:
  void paintOnce(std::size_t index) const;
  std::unique_ptr<SpriteLibrary> library_;
};

// The catalogue of the sprites built into this program, made on first use.
const ArtworkCatalogue& artworkCatalogue();
// The same catalogue for holders that want shared ownership (the view environment); it lives for
// the whole program, so the pointer owns nothing.
std::shared_ptr<const ui::ImageCatalogue> sharedArtworkCatalogue();

// Every name the catalogue serves: each base name followed by its "-white" twin.
std::vector<std::string> artworkNames();

// The suffix of the dark-background twins.
inline constexpr std::string_view darkTwinSuffix = "-white";

}  // namespace purrcast::artwork
