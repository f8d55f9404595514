/*
 * Builds a made-up cat photo for each of five photo widgets from a sprite in the artwork
 * catalogue. Each photo is written as JPEG or PNG into the group's photo directory, and the
 * function collects the store key and file name of each photo that was written. The table drives
 * the loop, and the day number seeds the look.
 */
#include "widgets/photo/demo_photos.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "artwork/artwork.h"
#include "images/jpeg_encoder.h"
#include "toolkit/render.h"
#include "widgets/photo/custom_image_store.h"
#include "widgets/photo/synthetic_photo.h"

namespace purrcast {
namespace {

struct DemoPhoto {
  const char* key;
  const char* fileName;
  const char* cat;
  PhotoMood mood;
  int width, height;
  bool png;
};

constexpr DemoPhoto kDemoPhotos[] = {
    {"customCatWidgetImage_slot1_fileName", "demo-cat-slot1.jpg", "fang", PhotoMood::sunny, 1200, 900, false},
    {"customCatWidgetImage_slot2_fileName", "demo-cat-slot2.jpg", "hermes", PhotoMood::dusk, 1200, 900, false},
    {"customCatWidgetImage_slot3_fileName", "demo-cat-slot3.jpg", "catw3", PhotoMood::mint, 900, 1200, false},
    {"kawaiiWidgetImage_fileName", "demo-cat-kawaii.png", "sap1", PhotoMood::rose, 1000, 800, true},
    {"superCuteCatWidgetImage_fileName", "demo-cat-supercute.jpg", "cheeky-new-image", PhotoMood::lilac, 1200, 900,
     false},
};

}  // namespace

std::map<std::string, store::Value> writeDemoPhotos(Date now) {
  std::map<std::string, store::Value> keys;
  // The container is made first because customImagesDirectory creates only the last directory and
  // gives none when the container is not a directory.
  if (auto container = store::containerDirectory(store::kAppGroupIdentifier)) {
    std::error_code ignored;
    std::filesystem::create_directories(*container, ignored);
  }
  const auto directory = customImagesDirectory(store::kAppGroupIdentifier);
  if (!directory) return keys;
  // Counts whole days of now. For example, 172800.4 rounds to 172800 and gives seed 2, and every
  // time on that day gives the same seed.
  const auto seed = static_cast<std::uint64_t>(std::llround(now)) / 86400;  // one look per day
  for (const DemoPhoto& demo : kDemoPhotos) {
    ui::SharedBitmap sprite = artwork::artworkCatalogue().find(demo.cat);
    if (!sprite) continue;
    // The seed is offset by the number of photos written so far, so the photos of one day differ
    // from each other. A missing sprite does not advance it.
    const ui::Bitmap photo = syntheticCatPhoto(*sprite, demo.width, demo.height, seed + keys.size(), demo.mood);
    const std::filesystem::path path = *directory / demo.fileName;
    bool written = false;
    if (demo.png) {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      const std::string bytes = ui::encodePng(photo);
      // The PNG counts as written only when encoding gave bytes and both the write and the flush
      // succeeded.
      written = !bytes.empty() && file.write(bytes.data(), std::streamsize(bytes.size())) && file.flush();
    } else {
      written = images::writeJpeg(path, photo, images::JpegEncoding{.quality = 90});
    }
    // Only written photos get a key, so the map can hold fewer than five entries.
    if (written) keys[demo.key] = std::string(demo.fileName);
  }
  return keys;
}

}  // namespace purrcast
