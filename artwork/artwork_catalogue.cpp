#include <algorithm>
#include <map>

#include "artwork/artwork.h"
#include "artwork/sprite_book.h"

namespace purrcast::artwork {

class SpriteLibrary {
 public:
  std::map<std::string, ui::SharedBitmap, std::less<>> bitmaps;
  std::vector<std::string> baseNames;
  std::vector<std::string> problems;
};

namespace {

std::uint32_t premultipliedArgb(Rgba colour) {
  const auto premultiply = [&](std::uint8_t component) {
    return static_cast<std::uint32_t>((component * colour.alpha + 127) / 255);
  };
  return (static_cast<std::uint32_t>(colour.alpha) << 24) | (premultiply(colour.red) << 16) |
         (premultiply(colour.green) << 8) | premultiply(colour.blue);
}

ui::SharedBitmap paint(const CharCanvas& canvas, const Palette& palette, bool darkTwin,
                       const PictureRecipe& recipe, std::vector<std::string>& problems) {
  auto bitmap = std::make_shared<ui::Bitmap>();
  bitmap->width = canvas.width;
  bitmap->height = canvas.height;
  bitmap->pixels.assign(static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height), 0);
  std::string missing;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const char key = canvas.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      if (key == '.') continue;
      const auto found = palette.find(key);
      if (found == palette.end()) {
        if (missing.find(key) == std::string::npos) missing.push_back(key);
        continue;
      }
      const PaletteEntry& entry = found->second;
      const Rgba colour = darkTwin && entry.dark ? *entry.dark : entry.light;
      bitmap->pixels[static_cast<std::size_t>(y * canvas.width + x)] = premultipliedArgb(colour);
    }
  }
  if (!missing.empty() && !darkTwin) {
    problems.push_back(recipe.origin + ": picture " + recipe.name + " uses characters without colour: " + missing);
  }
  return bitmap;
}

}  // namespace

ArtworkCatalogue::ArtworkCatalogue(const std::vector<SpriteSource>& sources)
    : library_(std::make_unique<SpriteLibrary>()) {
  SpriteBook book;
  for (const SpriteSource& source : sources) readSpriteFile(book, source.fileName, source.text);
  library_->problems = book.errors;
  for (const PictureRecipe& recipe : book.pictures) {
    if (library_->bitmaps.contains(recipe.name)) {
      library_->problems.push_back(recipe.origin + ": picture " + recipe.name + " defined twice");
      continue;
    }
    if (recipe.name.ends_with(darkTwinSuffix)) {
      library_->problems.push_back(recipe.origin + ": picture names must not end in -white; twins are made");
      continue;
    }
    const CharCanvas canvas = composePicture(book, recipe, library_->problems);
    const Palette palette = mergedPalette(book, recipe, library_->problems);
    library_->bitmaps[recipe.name] = paint(canvas, palette, false, recipe, library_->problems);
    library_->bitmaps[recipe.name + std::string(darkTwinSuffix)] =
        paint(canvas, palette, true, recipe, library_->problems);
    library_->baseNames.push_back(recipe.name);
  }
}

ArtworkCatalogue::~ArtworkCatalogue() = default;

ui::SharedBitmap ArtworkCatalogue::find(std::string_view name) const {
  const auto found = library_->bitmaps.find(name);
  return found == library_->bitmaps.end() ? nullptr : found->second;
}

const std::vector<std::string>& ArtworkCatalogue::baseNames() const { return library_->baseNames; }

const std::vector<std::string>& ArtworkCatalogue::problems() const { return library_->problems; }

const ArtworkCatalogue& artworkCatalogue() {
  // A function-local static is built once, and its construction is thread-safe.
  static const ArtworkCatalogue catalogue(embeddedSpriteSources());
  return catalogue;
}

std::shared_ptr<const ui::ImageCatalogue> sharedArtworkCatalogue() {
  return std::shared_ptr<const ui::ImageCatalogue>(std::shared_ptr<const void>(), &artworkCatalogue());
}

std::vector<std::string> artworkNames() {
  std::vector<std::string> names;
  for (const std::string& base : artworkCatalogue().baseNames()) {
    names.push_back(base);
    names.push_back(base + std::string(darkTwinSuffix));
  }
  return names;
}

}  // namespace purrcast::artwork
