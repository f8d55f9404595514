/*
 * Builds a name index of pictures from the embedded sprite sources, and paints each picture's
 * light and dark bitmaps only the first time either is looked up. The constructor reads every
 * source into one SpriteBook and refuses duplicate names and names ending in the twin suffix. It
 * maps each accepted name, and its twin, to one LazyPicture slot. find and problems both go
 * through paintOnce, which composes the canvas, merges the palettes and paints both bitmaps
 * together under a once flag. Reading problems are copied at construction; painting problems are
 * appended later under a mutex.
 */
#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

#include "artwork/artwork.h"
#include "artwork/sprite_book.h"

namespace purrcast::artwork {

// Pictures are painted when first asked for: a render needs a few of them, and painting every
// picture of the book cost a render process a millisecond.
struct LazyPicture {
  // Points into the library's book, which nothing changes after the constructor, so the pointer
  // stays valid.
  const PictureRecipe* recipe = nullptr;
  std::once_flag painted;
  // Both bitmaps are set inside the once call, so they may be read only after paintOnce has
  // returned for this index.
  ui::SharedBitmap light;
  ui::SharedBitmap dark;
};

class SpriteLibrary {
 public:
  SpriteBook book;
  // A deque, because emplace_back never moves existing elements: a once_flag cannot be moved, and
  // a picture being painted on another thread must keep its address.
  std::deque<LazyPicture> pictures;
  // Every name served: the picture's index, and whether it is the dark twin.
  std::map<std::string, std::pair<std::size_t, bool>, std::less<>> names;
  std::vector<std::string> baseNames;
  // Guards only problems; everything else is written either in the constructor or inside a
  // picture's once call.
  std::mutex problemsMutex;
  std::vector<std::string> problems;
};

namespace {

// Packs a straight-alpha colour as ARGB, with each colour channel scaled by alpha and rounded to
// nearest: alpha 128 and red 200 give (200 × 128 + 127) / 255 = 100.
std::uint32_t premultipliedArgb(Rgba colour) {
  const auto premultiply = [&](std::uint8_t component) {
    return static_cast<std::uint32_t>((component * colour.alpha + 127) / 255);
  };
  return (static_cast<std::uint32_t>(colour.alpha) << 24) | (premultiply(colour.red) << 16) |
         (premultiply(colour.green) << 8) | premultiply(colour.blue);
}

// Paints one twin; cells left as '.' stay as fully transparent zero. Characters missing from the
// palette are collected once each and reported only on the light pass, so the dark twin does not
// repeat the message.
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
      // A palette entry without a dark colour uses its light colour on the dark twin as well.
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
  SpriteBook& book = library_->book;
  for (const SpriteSource& source : sources) readSpriteFile(book, source.fileName, source.text);
  library_->problems = book.errors;
  for (const PictureRecipe& recipe : book.pictures) {
    // The first definition of a name wins; later ones are only reported and get no slot.
    if (library_->names.contains(recipe.name)) {
      library_->problems.push_back(recipe.origin + ": picture " + recipe.name + " defined twice");
      continue;
    }
    if (recipe.name.ends_with(darkTwinSuffix)) {
      library_->problems.push_back(recipe.origin + ": picture names must not end in -white; twins are made");
      continue;
    }
    const std::size_t index = library_->pictures.size();
    library_->pictures.emplace_back().recipe = &recipe;
    library_->names[recipe.name] = {index, false};
    library_->names[recipe.name + std::string(darkTwinSuffix)] = {index, true};
    library_->baseNames.push_back(recipe.name);
  }
}

ArtworkCatalogue::~ArtworkCatalogue() = default;

void ArtworkCatalogue::paintOnce(std::size_t index) const {
  LazyPicture& picture = library_->pictures[index];
  std::call_once(picture.painted, [&] {
    std::vector<std::string> problems;
    const CharCanvas canvas = composePicture(library_->book, *picture.recipe, problems);
    const Palette palette = mergedPalette(library_->book, *picture.recipe, problems);
    picture.light = paint(canvas, palette, false, *picture.recipe, problems);
    picture.dark = paint(canvas, palette, true, *picture.recipe, problems);
    // Problems are gathered locally and merged under the lock, because other pictures may be
    // painting on other threads at the same time.
    if (problems.empty()) return;
    std::lock_guard lock(library_->problemsMutex);
    library_->problems.insert(library_->problems.end(), problems.begin(), problems.end());
  });
}

ui::SharedBitmap ArtworkCatalogue::find(std::string_view name) const {
  const auto found = library_->names.find(name);
  // Unknown names, including refused duplicates and refused names ending in the suffix, give an
  // empty pointer.
  if (found == library_->names.end()) return nullptr;
  const auto [index, dark] = found->second;
  paintOnce(index);
  const LazyPicture& picture = library_->pictures[index];
  return dark ? picture.dark : picture.light;
}

const std::vector<std::string>& ArtworkCatalogue::baseNames() const { return library_->baseNames; }

std::vector<std::string> ArtworkCatalogue::problems() const {
  // Painting every picture first adds the composition and colour problems to those found while
  // reading.
  for (std::size_t index = 0; index < library_->pictures.size(); ++index) paintOnce(index);
  std::lock_guard lock(library_->problemsMutex);
  return library_->problems;
}

const ArtworkCatalogue& artworkCatalogue() {
  // A function-local static is built once, and its construction is thread-safe.
  static const ArtworkCatalogue catalogue(embeddedSpriteSources());
  return catalogue;
}

std::shared_ptr<const ui::ImageCatalogue> sharedArtworkCatalogue() {
  // The aliasing constructor with an empty owner: the pointer refers to the static catalogue and
  // never deletes it.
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
