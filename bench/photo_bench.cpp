// The photo widgets with real camera-sized photos: decoding every camera photo of every format
// (bench/camera_photo.h) to widget size, and rendering each photo widget at 3x with a 12- and a
// 48-megapixel JPEG loaded through its provider (decode included, as the host does for every
// entry).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "artwork/artwork.h"
#include "images/image_decoding.h"
#include "bench/camera_photo.h"
#include "store/suite.h"
#include "toolkit/render.h"
#include "widgets/photo/custom_cat_views.h"
#include "widgets/photo/custom_image_store.h"
#include "widgets/photo/kawaii_style.h"
#include "widgets/photo/photo_providers.h"
#include "widgets/photo/super_cute_style.h"

namespace purrcast {
namespace {

// A throwaway group holding the two camera photos, made once per benchmark process.
struct PhotoFixture {
  std::filesystem::path root;
  std::filesystem::path directory;

  PhotoFixture() {
    root = std::filesystem::temp_directory_path() / ("purrcast-photo-bench-" + std::to_string(::getpid()));
    store::setGroupsRoot(root);
    auto suite = store::Suite::openCreatingContainer(store::kAppGroupIdentifier);
    directory = *customImagesDirectory(store::kAppGroupIdentifier);
    bench::writeCameraJpeg(directory / "camera-12mp.jpg", 4032, 3024);
    bench::writeCameraJpeg(directory / "camera-48mp.jpg", 8064, 6048);
    suite->setAll({{"city", std::string("Dublin")},
                   {"temperature", std::int64_t{14}},
                   {"weather_symbolName", std::string("cloud.sun.fill")},
                   {"weather_isDaylight", true},
                   {"aqi", std::int64_t{31}}});
  }
  ~PhotoFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  void useForEverySlot(const std::string& name) const {
    auto suite = store::Suite::open(store::kAppGroupIdentifier);
    for (const char* key : {"customCatWidgetImage_slot1_fileName", "kawaiiWidgetImage_fileName",
                            "superCuteCatWidgetImage_fileName"}) {
      suite->setString(key, name);
    }
  }
};

const PhotoFixture& fixture() {
  static const PhotoFixture photos;
  return photos;
}

const char* photoName(std::int64_t megapixels) { return megapixels == 48 ? "camera-48mp.jpg" : "camera-12mp.jpg"; }

// Decoding one camera photo for the large family; the photo is written at the first run.
void decodeCameraPhoto(benchmark::State& state, const bench::CameraPhoto* photo) {
  const auto path = fixture().directory / photo->name;
  if (!std::filesystem::exists(path) && !photo->write(path)) {
    state.SkipWithError("the photo could not be written");
    return;
  }
  for (auto _ : state) {
    images::DecodeResult result = images::decodeImageFile(path, widgetPhotoDecodeOptions(ui::WidgetFamily::systemLarge));
    if (!result) state.SkipWithError(result.detail().c_str());
    benchmark::DoNotOptimize(result.bitmap().pixels.data());
  }
}

const bool kDecodeBenchmarksRegistered = [] {
  for (const bench::CameraPhoto& photo : bench::cameraPhotos()) {
    benchmark::RegisterBenchmark(("decodeCameraPhoto/" + photo.name).c_str(), decodeCameraPhoto, &photo)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

ui::RenderRequest requestFor(ui::WidgetFamily family) {
  ui::RenderRequest request;
  request.family = family;
  request.scale = 3;
  request.contentMarginsDisabled = true;
  request.now = 1'699'963'200;
  request.services = ui::defaultServices();
  request.services.imageCatalogue = artwork::sharedArtworkCatalogue();
  return request;
}

// Arguments: widget (0 custom, 1 super-cute, 2 kawaii), family (0 small, 1 medium, 2 large),
// megapixels of the photo.
void renderPhotoWidget(benchmark::State& state) {
  fixture().useForEverySlot(photoName(state.range(2)));
  const auto family = static_cast<ui::WidgetFamily>(state.range(1));
  const ui::RenderRequest request = requestFor(family);
  for (auto _ : state) {
    ui::View view;
    switch (state.range(0)) {
      case 0: view = CustomCatDisplayWidgetView{CustomCatProvider{}.entry(request.now, family)}.body(); break;
      case 1: view = SuperCuteDisplayWidgetView{SuperCuteCatProvider{}.entry(request.now, family)}.body(); break;
      default: view = KawaiiWidgetView{KawaiiWidgetProvider{}.entry(request.now, family)}.body(); break;
    }
    ui::RenderedImage image = ui::renderToImage(view, request);
    benchmark::DoNotOptimize(image.bitmap.pixels.data());
  }
}
BENCHMARK(renderPhotoWidget)
    ->ArgNames({"widget", "family", "megapixels"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {12, 48}})
    ->Args({2, 0, 12})->Args({2, 1, 12})->Args({2, 0, 48})->Args({2, 1, 48})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace purrcast
