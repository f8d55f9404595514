#pragma once
// Pictures written in every format the decoders read, row by row where the format allows, for the
// tests, the benchmarks and the fuzzers' seeds (never linked into the widgets). Each takes the
// picture as a function that fills one row of RGBA (straight alpha).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace purrcast::images {

// Fills row y: width x 4 bytes of RGBA.
using RgbaRowSource = std::function<void(int y, std::uint8_t* rgba)>;

enum class PngColour { rgb, rgba, palette, grey, greyAlpha };
struct PngWriting {
  PngColour colour = PngColour::rgb;
  int bitDepth = 8;  // 8 or 16 (palette: 8)
  bool interlaced = false;
  double gamma = 0;         // written as a gAMA chunk when set (e.g. 1.0 for linear samples)
  int exifOrientation = 0;  // 1 to 8 writes an eXIf chunk
  int compressionLevel = 3;
};
bool writePng(const std::filesystem::path& path, int width, int height, const RgbaRowSource& rows,
              const PngWriting& writing = {});

// Colours are reduced to a fixed 6 x 7 x 6 cube; alpha below 128 becomes the transparent index.
struct GifWriting {
  bool interlaced = false;
  bool transparency = false;
};
bool writeGif(const std::filesystem::path& path, int width, int height, const RgbaRowSource& rows,
              const GifWriting& writing = {});

struct TiffWriting {
  int rowsPerStrip = 16;  // ignored when tiled; 0: one strip for the whole picture
  int tileSize = 0;       // square tiles of this size (a multiple of 16) instead of strips
  bool alpha = false;
  int bitsPerSample = 8;  // 8 or 16
  int orientation = 1;
  bool deflate = true;  // else LZW
};
bool writeTiff(const std::filesystem::path& path, int width, int height, const RgbaRowSource& rows,
               const TiffWriting& writing = {});

struct BmpWriting {
  int bitsPerPixel = 24;  // 24, 32 (with an alpha mask) or 8 (grey palette)
  bool topDown = false;
};
bool writeBmp(const std::filesystem::path& path, int width, int height, const RgbaRowSource& rows,
              const BmpWriting& writing = {});

// Whole in memory, as the encoders need. Empty when the encoder is missing or fails.
struct WebpWriting {
  bool lossless = false;
  bool alpha = false;
  int quality = 80;
  int exifOrientation = 0;  // 1 to 8 adds an EXIF chunk
};
std::vector<std::uint8_t> encodeWebp(int width, int height, const RgbaRowSource& rows, const WebpWriting& writing = {});

struct HeicWriting {
  int gridTile = 0;           // 0: a single coded picture; else a grid of tiles this size (as phones write)
  int distinctTiles = 4;      // a grid's tiles are encoded this many times and then repeated
  int quarterTurns = 0;       // an "irot" property: quarter turns anticlockwise
  int thumbnailSize = 0;      // a thumbnail fitting this size (single pictures)
  int quality = 50;
};
std::vector<std::uint8_t> encodeHeic(int width, int height, const RgbaRowSource& rows, const HeicWriting& writing = {});

bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A camera-like picture: smooth gradients with sensor noise, so it compresses like a photo.
RgbaRowSource cameraPicture(int width, int height);

}  // namespace purrcast::images
