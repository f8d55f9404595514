/*
 * Builds the catalogue of camera-sized test photos. Each entry pairs a file name with a closure
 * that generates images::cameraPicture rows at a chosen size and writes them in one format.
 * streamed passes the row source to a writer that writes the file itself, while encoded gets the
 * whole file back as bytes and saves them with images::writeBytes. Nothing is written until a
 * caller invokes an entry's write.
 */
#include "bench/camera_photo.h"

#include <cstring>
#include <tuple>
#include <vector>

#include "images/jpeg_encoder.h"
#include "images/picture_writers.h"

namespace purrcast::bench {
namespace {

// These are 12,192,768 and 48,771,072 pixels, the sizes behind the 12mp and 48mp names.
constexpr int k12Width = 4032, k12Height = 3024;
constexpr int k48Width = 8064, k48Height = 6048;

// A photo written by a streaming writer of picture_writers.h.
template <class Writing>
CameraPhoto streamed(std::string name, int width, int height,
                     bool (*writer)(const std::filesystem::path&, int, int, const images::RgbaRowSource&, const Writing&),
                     Writing writing) {
  // Everything is captured by value, so the closure outlives this call, and a fresh row source is
  // made on each write.
  return {std::move(name), [=](const std::filesystem::path& path) {
            return writer(path, width, height, images::cameraPicture(width, height), writing);
          }};
}

// A photo encoded whole in memory.
template <class Writing>
CameraPhoto encoded(std::string name, int width, int height,
                    std::vector<std::uint8_t> (*encoder)(int, int, const images::RgbaRowSource&, const Writing&),
                    Writing writing) {
  return {std::move(name), [=](const std::filesystem::path& path) {
            const auto bytes = encoder(width, height, images::cameraPicture(width, height), writing);
            // An empty encoding counts as failure, and writeBytes is then not called.
            return !bytes.empty() && images::writeBytes(path, bytes);
          }};
}

// Half the picture clear, so the alpha channel is really used.
images::RgbaRowSource withClearHalf(int width, int height) {
  // The camera row is produced first. Then the alpha byte of each pixel from the middle on is
  // overwritten with a ramp: at width 4032, x 2016 gets 127 and x 4031 gets 254.
  return [picture = images::cameraPicture(width, height), width](int y, std::uint8_t* rgba) {
    picture(y, rgba);
    for (int x = width / 2; x < width; ++x) rgba[std::size_t(x) * 4 + 3] = std::uint8_t(x * 255 / width);
  };
}

}  // namespace

bool writeCameraJpeg(const std::filesystem::path& path, int width, int height, bool progressive) {
  const images::RgbaRowSource picture = images::cameraPicture(width, height);
  // This is one RGBA row of scratch, reused for every row the JPEG writer asks for. The lambda
  // holds it by reference, so it must live until writeJpeg returns.
  std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
  return images::writeJpeg(path, width, height, [&](int y, std::uint8_t* rgb) {
    picture(y, rgba.data());
    // Copies the first three bytes of each four-byte pixel, dropping alpha.
    for (int x = 0; x < width; ++x) std::memcpy(rgb + std::size_t(x) * 3, &rgba[std::size_t(x) * 4], 3);
  }, images::JpegEncoding{.quality = 85, .progressive = progressive});
}

const std::vector<CameraPhoto>& cameraPhotos() {
  using images::BmpWriting, images::GifWriting, images::HeicWriting, images::PngColour, images::PngWriting,
      images::TiffWriting, images::WebpWriting;
  // As a function-local static, the list is built once on the first call and never changed
  // afterwards, so references and pointers into it stay valid.
  static const std::vector<CameraPhoto> photos = [] {
    std::vector<CameraPhoto> list;
    // Seven entries are added for each of the two sizes, fourteen in all; eleven more follow the
    // loop, for 25 in total.
    for (const auto& [megapixels, width, height] : {std::tuple{12, k12Width, k12Height}, std::tuple{48, k48Width, k48Height}}) {
      const std::string size = std::to_string(megapixels) + "mp";
      list.push_back({"jpeg-" + size + ".jpg", [=](const auto& path) { return writeCameraJpeg(path, width, height); }});
      list.push_back({"jpeg-progressive-" + size + ".jpg",
                      [=](const auto& path) { return writeCameraJpeg(path, width, height, true); }});
      list.push_back(encoded("heic-grid-" + size + ".heic", width, height, images::encodeHeic,
                             HeicWriting{.gridTile = 512, .quarterTurns = 3}));
      list.push_back(streamed("png-interlaced-" + size + ".png", width, height, images::writePng,
                              PngWriting{.interlaced = true, .compressionLevel = 1}));
      list.push_back(encoded("webp-lossy-" + size + ".webp", width, height, images::encodeWebp, WebpWriting{}));
      list.push_back(streamed("tiff-one-strip-" + size + ".tif", width, height, images::writeTiff,
                              TiffWriting{.rowsPerStrip = 0}));
      list.push_back(streamed("bmp-" + size + ".bmp", width, height, images::writeBmp, BmpWriting{}));
    }
    // The largest WebP a probe found over budget before WebP was decoded scaled.
    list.push_back(encoded("webp-lossy-99mp.webp", 11520, 8640, images::encodeWebp, WebpWriting{}));
    // The loop's bindings are out of scope here, so the remaining 12 MP entries use these.
    const int width = k12Width, height = k12Height;
    list.push_back(encoded("heic-single-2mp.heic", 1632, 1224, images::encodeHeic, HeicWriting{}));
    list.push_back(streamed("png-12mp.png", width, height, images::writePng, PngWriting{.compressionLevel = 1}));
    // This entry is written directly rather than through streamed, because its rows come from
    // withClearHalf instead of the plain camera picture.
    list.push_back({"png-16bit-alpha-12mp.png", [=](const auto& path) {
                      return images::writePng(path, width, height, withClearHalf(width, height),
                                              PngWriting{.colour = PngColour::rgba, .bitDepth = 16, .compressionLevel = 1});
                    }});
    list.push_back(streamed("png-palette-12mp.png", width, height, images::writePng,
                            PngWriting{.colour = PngColour::palette, .compressionLevel = 1}));
    // Lossless WebP and WebP with alpha decode whole: the largest each can be within the budget.
    list.push_back(encoded("webp-lossless-3mp.webp", 2000, 1500, images::encodeWebp, WebpWriting{.lossless = true}));
    // 2800 by 2100 is 5,880,000 pixels. Like the 16-bit PNG, this entry needs withClearHalf, so it
    // calls encodeWebp itself.
    list.push_back({"webp-alpha-6mp.webp", [](const auto& path) {
                      const auto bytes = images::encodeWebp(2800, 2100, withClearHalf(2800, 2100), WebpWriting{.alpha = true});
                      return !bytes.empty() && images::writeBytes(path, bytes);
                    }});
    list.push_back(streamed("gif-12mp.gif", width, height, images::writeGif, GifWriting{}));
    list.push_back(streamed("gif-interlaced-12mp.gif", width, height, images::writeGif, GifWriting{.interlaced = true}));
    list.push_back(streamed("tiff-strips-12mp.tif", width, height, images::writeTiff, TiffWriting{}));
    list.push_back(streamed("tiff-tiles-12mp.tif", width, height, images::writeTiff, TiffWriting{.tileSize = 256}));
    return list;
  }();
  return photos;
}

}  // namespace purrcast::bench
