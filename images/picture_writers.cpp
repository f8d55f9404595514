/*
 * Writes pictures as PNG, GIF, TIFF, BMP, WebP and HEIC, each pulling RGBA rows from a caller's
 * row source. PNG, GIF and TIFF write row by row, while WebP first gathers the whole picture. PNG
 * palettes and GIF share a fixed 252-colour cube through cubeIndex and cubeColour. PNG and WebP
 * reuse the JPEG encoder's EXIF orientation marker without its signature. A WebP with an
 * orientation is rebuilt into an extended container. A gridded HEIC is made by encoding each
 * distinct tile as its own file, reading its coded data back out, and assembling a grid file.
 * cameraPicture supplies a reproducible noisy gradient to feed these writers.
 */
#include "images/picture_writers.h"

#include <gif_lib.h>
#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>

#include "images/heif_container.h"
#include "images/jpeg_encoder.h"

namespace purrcast::images {
namespace {

// The bare TIFF block of an EXIF orientation (as PNG's eXIf and WebP's EXIF chunks hold it).
std::vector<std::uint8_t> orientationBlock(int orientation) {
  // Drops the six signature bytes, leaving the 8-byte TIFF header and the single-entry IFD: 30
  // bytes.
  std::vector<std::uint8_t> marker = orientationMarker(orientation);
  return {marker.begin() + 6, marker.end()};
}

// The fixed palette of the palette formats: a 6 x 7 x 6 colour cube.
int cubeIndex(const std::uint8_t* rgba) {
  // Rounds each channel to the nearest cube level: 6 levels of red, 7 of green, 6 of blue. For
  // example, (255, 128, 0) gives red 1402/255 = 5, green 895/255 = 3 and blue 0, so the index is
  // (35 + 3) * 6 + 0 = 228.
  const int red = (rgba[0] * 5 + 127) / 255, green = (rgba[1] * 6 + 127) / 255, blue = (rgba[2] * 5 + 127) / 255;
  return (red * 7 + green) * 6 + blue;
}
// The inverse of cubeIndex: 228 gives 228/42 = 5 → 255, 228/6 % 7 = 3 → 127, and 228 % 6 = 0 → 0.
void cubeColour(int index, std::uint8_t* rgb) {
  rgb[0] = std::uint8_t((index / 42) * 255 / 5);
  rgb[1] = std::uint8_t((index / 6 % 7) * 255 / 6);
  rgb[2] = std::uint8_t((index % 6) * 255 / 5);
}
// 6 x 7 x 6 = 252 colours, with indices 0 to 251. Index 255 lies outside the cube, so the GIF
// transparency index never matches an opaque colour.
constexpr int kCubeColours = 252;
constexpr int kTransparentIndex = 255;

// Used by writePng so the file is closed on every return, including after a libpng failure.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// ---- PNG ----

struct PngWriteState {
  // Both pointers are created and destroyed by writePng, around the call to writePngRows.
  png_structp png = nullptr;
  png_infop info = nullptr;
};

// libpng's error callback: png_longjmp returns to the setjmp at the top of writePngRows, which
// then returns false. The message is ignored.
void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// May jump out (libpng): no destructible locals but the caller's.
bool writePngRows(PngWriteState& state, std::FILE* file, int width, int height, const RgbaRowSource& rows,
                  const PngWriting& writing, std::vector<std::uint8_t>& rgba, std::vector<std::uint8_t>& row,
                  std::vector<std::uint8_t>& exif) {
  // The buffers are the caller's vectors, so a jump back here skips no destructors.
  if (setjmp(png_jmpbuf(state.png))) return false;
  png_init_io(state.png, file);
  png_set_compression_level(state.png, writing.compressionLevel);
  const int colourType = writing.colour == PngColour::rgb         ? PNG_COLOR_TYPE_RGB
                         : writing.colour == PngColour::rgba      ? PNG_COLOR_TYPE_RGBA
                         : writing.colour == PngColour::palette   ? PNG_COLOR_TYPE_PALETTE
                         : writing.colour == PngColour::grey      ? PNG_COLOR_TYPE_GRAY
                                                                  : PNG_COLOR_TYPE_GRAY_ALPHA;
  // sampleBytes = depth / 8, so a bitDepth other than 8 or 16 does not fit the row layout built
  // below.
  const int depth = writing.colour == PngColour::palette ? 8 : writing.bitDepth;
  png_set_IHDR(state.png, state.info, png_uint_32(width), png_uint_32(height), depth, colourType,
               writing.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette is part of the header, so it must be set before png_write_info.
  if (writing.colour == PngColour::palette) {
    std::vector<png_color> palette(kCubeColours);
    for (int index = 0; index < kCubeColours; ++index) cubeColour(index, &palette[std::size_t(index)].red);
    png_set_PLTE(state.png, state.info, palette.data(), kCubeColours);
  }
  if (writing.gamma > 0) png_set_gAMA(state.png, state.info, writing.gamma);
  // The block is kept in the caller's vector rather than a local, as this function may be left by
  // a jump.
  if (writing.exifOrientation >= 1 && writing.exifOrientation <= 8) {
    exif = orientationBlock(writing.exifOrientation);
    png_set_eXIf_1(state.png, state.info, png_uint_32(exif.size()), exif.data());
  }
  png_write_info(state.png, state.info);
  // With Adam7, png_set_interlace_handling returns 7. libpng then wants every full row once per
  // pass and picks out that pass's pixels itself, so the source is asked for each row seven times.
  const int passes = writing.interlaced ? png_set_interlace_handling(state.png) : 1;
  // 3 for rgb, 4 for rgba, 2 for grey with alpha, and 1 for grey and palette.
  const int channels = writing.colour == PngColour::rgb ? 3 : writing.colour == PngColour::rgba ? 4
                       : writing.colour == PngColour::greyAlpha ? 2 : 1;
  const int sampleBytes = depth / 8;
  rgba.resize(std::size_t(width) * 4);
  row.resize(std::size_t(width) * std::size_t(channels * sampleBytes));
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      rows(y, rgba.data());
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = &rgba[std::size_t(x) * 4];
        std::uint8_t* out = &row[std::size_t(x) * std::size_t(channels * sampleBytes)];
        if (writing.colour == PngColour::palette) {
          out[0] = std::uint8_t(cubeIndex(pixel));
          continue;
        }
        // The weights sum to 256, so the shift gives a weighted average: white gives 255 * 256 >>
        // 8 = 255.
        const std::uint8_t grey = std::uint8_t((pixel[0] * 77 + pixel[1] * 150 + pixel[2] * 29) >> 8);
        const std::uint8_t greyAlpha[2] = {grey, pixel[3]};
        // Grey reads only greyAlpha[0], grey-with-alpha reads both entries, and rgb and rgba take
        // the pixel's own bytes.
        const std::uint8_t* samples = channels <= 2 ? greyAlpha : pixel;
        for (int channel = 0; channel < channels; ++channel) {
          // 16-bit samples are big-endian; the low byte carries a little extra detail.
          out[channel * sampleBytes] = samples[channel];
          if (sampleBytes == 2) out[channel * 2 + 1] = std::uint8_t(samples[channel] ^ std::uint8_t(x));
        }
      }
      png_write_row(state.png, row.data());
    }
  }
  png_write_end(state.png, state.info);
  return true;
}

// ---- TIFF ----

void fillTiffSamples(const std::uint8_t* rgba, int width, const TiffWriting& writing, std::uint8_t* out) {
  // Lays out one RGBA row as 3 or 4 interleaved samples a pixel, dropping alpha when it is not
  // wanted.
  const int samples = writing.alpha ? 4 : 3;
  for (int x = 0; x < width; ++x) {
    for (int channel = 0; channel < samples; ++channel) {
      const std::uint8_t value = rgba[std::size_t(x) * 4 + std::size_t(channel)];
      if (writing.bitsPerSample == 16) {
        // Multiplying by 257 maps 0–255 exactly onto 0–65535: 255 → 65535 and 128 → 32896. memcpy
        // stores the value in the machine's byte order.
        const std::uint16_t wide = std::uint16_t(value * 257);
        std::memcpy(out + (std::size_t(x) * samples + std::size_t(channel)) * 2, &wide, 2);
      } else {
        out[std::size_t(x) * samples + std::size_t(channel)] = value;
      }
    }
  }
}

// ---- WebP ----

std::uint32_t little32(const std::uint8_t* bytes) {
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}
void appendLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int index = 0; index < bytes; ++index) out.push_back(std::uint8_t(value >> (8 * index)));
}
// A RIFF chunk: the four-character type, the little-endian length of the unpadded data, the data,
// and then one zero byte when the length is odd, so the next chunk starts on an even offset.
void appendChunk(std::vector<std::uint8_t>& out, const char* type, std::span<const std::uint8_t> data) {
  out.insert(out.end(), type, type + 4);
  appendLittle(out, std::uint32_t(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2 != 0) out.push_back(0);
}

// The simple file with a VP8X header and an EXIF chunk added.
std::vector<std::uint8_t> withExif(const std::vector<std::uint8_t>& simple, int width, int height, bool alpha,
                                   int orientation) {
  // Skips the 12-byte RIFF header and walks the chunks. It copies every chunk except an existing
  // VP8X, whose flags byte is merged in. It then writes a new VP8X first, the copied chunks next,
  // the EXIF chunk last, and recomputes the RIFF size from the body.
  std::vector<std::uint8_t> body{'W', 'E', 'B', 'P'};
  std::size_t offset = 12;
  std::vector<std::uint8_t> chunks;
  // In VP8X flags, 0x08 marks EXIF data and 0x10 marks alpha.
  std::uint8_t flags = 0x08 | (alpha ? 0x10 : 0);
  // Stops once fewer than 8 bytes remain for a chunk header.
  while (offset + 8 <= simple.size()) {
    const std::uint32_t length = little32(&simple[offset + 4]);
    const std::size_t padded = length + (length & 1);
    if (std::memcmp(&simple[offset], "VP8X", 4) == 0) {
      flags |= simple[offset + 8];
    } else {
      chunks.insert(chunks.end(), simple.begin() + std::ptrdiff_t(offset), simple.begin() + std::ptrdiff_t(offset + 8 + padded));
    }
    offset += 8 + padded;
  }
  // The VP8X payload is the flags, three reserved bytes, then width − 1 and height − 1 in 24 bits
  // each. For example, 100 x 50 gives 99,0,0 and 49,0,0, ten bytes in all.
  std::vector<std::uint8_t> header{flags, 0, 0, 0};
  appendLittle(header, std::uint32_t(width - 1), 3);
  appendLittle(header, std::uint32_t(height - 1), 3);
  appendChunk(body, "VP8X", header);
  body.insert(body.end(), chunks.begin(), chunks.end());
  appendChunk(body, "EXIF", orientationBlock(orientation));
  std::vector<std::uint8_t> file{'R', 'I', 'F', 'F'};
  appendLittle(file, std::uint32_t(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// libwebp's writer callback: it appends each piece of output to the vector in custom_ptr, and
// returning 1 lets encoding continue.
int collectWebp(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(picture->custom_ptr);
  out->insert(out->end(), data, data + size);
  return 1;
}

// ---- HEIC ----

heif_error collectHeic(heif_context*, const void* data, size_t size, void* userdata) {
  // libheif's writer callback: it appends the whole file to the vector passed as userdata.
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(userdata);
  bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// A single coded picture of width x height, its pixels from rows(y) offset by (x0, y0).
std::vector<std::uint8_t> encodeHeicPicture(int width, int height, const std::function<void(int, std::uint8_t*)>& rows,
                                            const HeicWriting& writing, bool withTransforms) {
  // Stays empty when no HEVC encoder is available or encoding fails.
  std::vector<std::uint8_t> bytes;
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) {
    heif_context_free(context);
    return bytes;
  }
  heif_encoder_set_lossy_quality(encoder, writing.quality);
  heif_image* image = nullptr;
  // An 8-bit interleaved RGB plane. Each RGBA pixel gives its first three bytes, so alpha is
  // dropped. Rows are placed by the plane's stride, which may exceed width * 3.
  heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
  heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
  for (int y = 0; y < height; ++y) {
    rows(y, rgba.data());
    for (int x = 0; x < width; ++x) std::memcpy(plane + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3, &rgba[std::size_t(x) * 4], 3);
  }
  heif_encoding_options* options = heif_encoding_options_alloc();
  options->macOS_compatibility_workaround = 0;
  // Indexed by quarterTurns & 3, so 5 acts as 1 and −1 acts as 3 (rotate_90_cw).
  if (withTransforms && writing.quarterTurns != 0) {
    static constexpr heif_orientation kTurns[4] = {heif_orientation_normal, heif_orientation_rotate_270_cw,
                                                    heif_orientation_rotate_180, heif_orientation_rotate_90_cw};
    options->image_orientation = kTurns[writing.quarterTurns & 3];
  }
  heif_image_handle* handle = nullptr;
  if (heif_context_encode_image(context, image, encoder, options, &handle).code == heif_error_Ok) {
    // Only whole pictures get an orientation and a thumbnail. Grid tiles pass false, and the grid
    // file gets a rotation box instead.
    if (withTransforms && writing.thumbnailSize > 0) {
      heif_context_encode_thumbnail(context, image, handle, encoder, options, writing.thumbnailSize, nullptr);
    }
    // The 1 is the writer interface version.
    heif_writer writer{1, collectHeic};
    heif_context_write(context, &writer, &bytes);
    heif_image_handle_release(handle);
  }
  heif_encoding_options_free(options);
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return bytes;
}

// The coded data and properties of a single-picture file's primary item.
std::optional<heif::CodedTile> codedTileOf(const std::vector<std::uint8_t>& file) {
  // Parses the file just encoded, takes its primary item's coded bytes, and keeps only the hvcC
  // and ispe property boxes. Any failure gives nullopt.
  std::string error;
  const auto container = heif::parseContainer(file, error);
  if (!container) return std::nullopt;
  const heif::Item* item = container->item(container->primary);
  if (item == nullptr) return std::nullopt;
  const auto data = heif::itemBytes(*container, *item, file, file.size());
  if (!data) return std::nullopt;
  heif::CodedTile tile;
  tile.data = *data;
  for (std::size_t index : item->properties) {
    const heif::Property& property = container->properties[index];
    if (property.type == "hvcC" || property.type == "ispe") tile.properties.emplace_back(property.box.begin(), property.box.end());
  }
  return tile;
}

}  // namespace

// Truncates any existing file. A failed open leaves the stream failed, so it also returns false.
bool writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

bool writePng(const std::filesystem::path& path, int width, int height, const RgbaRowSource& rows, const PngWriting& writing) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  PngWriteState state;
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
  if (state.png == nullptr) return false;
  state.info = png_create_info_struct(state.png);
  std::vector<std::uint8_t> rgba, row, exif;
  // The vectors are declared here and passed in, so writePngRows keeps nothing with a destructor
  // across its setjmp.
  const bool written = state.info != nullptr && writePngRows(state, file.get(), width, height, rows, writing, rgba, row, exif);
  // Also runs when info is still null.
  png_destroy_write_struct(&state.png, &state.info);
  return written;
}

bool writeGif(const std::filesystem::path& path, int width, int height, const RgbaRowSource& rows, const GifWriting& writing) {
  int error = 0;
  // false lets an existing file be overwritten rather than refused.
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) return false;
  // Selects GIF89, which the graphics control extension belongs to.
  EGifSetGifVersion(gif, true);
  // A 256-entry map: 252 cube colours, and the last four left zero, including transparent index
  // 255.
  std::vector<GifColorType> colours(256);
  for (int index = 0; index < kCubeColours; ++index) cubeColour(index, &colours[std::size_t(index)].Red);
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  // Colour resolution 8 and background index 0, with the map as the global colour table.
  bool ok = map != nullptr && EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR;
  if (ok && writing.transparency) {
    GraphicsControlBlock control{};
    // Pixels with alpha below 128 are given index 255.
    control.TransparentColor = kTransparentIndex;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_ERROR;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, writing.interlaced, nullptr) != GIF_ERROR;
  // Interlaced rows go in pass order: every 8th from 0, every 8th from 4, every 4th from 2, the odd ones.
  std::vector<int> order;
  if (writing.interlaced) {
    for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
      for (int y = start; y < height; y += step) order.push_back(y);
    }
  } else {
    for (int y = 0; y < height; ++y) order.push_back(y);
  }
  std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int y : order) {
    // Stops at the first failed line, but the file is still closed below.
    if (!ok) break;
    rows(y, rgba.data());
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = &rgba[std::size_t(x) * 4];
      line[std::size_t(x)] = writing.transparency && pixel[3] < 128 ? kTransparentIndex : GifPixelType(cubeIndex(pixel));
    }
    ok = EGifPutLine(gif, line.data(), width) != GIF_ERROR;
  }
  if (map != nullptr) GifFreeMapObject(map);
  // The file is closed in every case; success needs the close and every write to succeed.
  return EGifCloseFile(gif, &error) != GIF_ERROR && ok;
}

bool writeTiff(const std::filesystem::path& path, int width, int height, const RgbaRowSource& rows, const TiffWriting& writing) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (tiff == nullptr) return false;
  const int samples = writing.alpha ? 4 : 3;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, std::uint16_t(writing.bitsPerSample));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(samples));
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, writing.deflate ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_LZW);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, std::uint16_t(writing.orientation));
  if (writing.alpha) {
    const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  const std::size_t rowBytes = std::size_t(width) * std::size_t(samples) * std::size_t(writing.bitsPerSample / 8);
  std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
  bool ok = true;
  // Tiled output reads a band of tile rows at a time. The band is zeroed so rows past the bottom
  // are zero, and each tile is zeroed so columns past the right edge are zero. For example, width
  // 600 with tile 256 gives tiles at 0, 256 and 512, the last holding 88 real columns.
  if (writing.tileSize > 0) {
    const int tile = writing.tileSize;
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, std::uint32_t(tile));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, std::uint32_t(tile));
    std::vector<std::uint8_t> band(rowBytes * std::size_t(tile));
    // For example, 8 bytes a pixel for RGBA at 16 bits.
    const std::size_t pixelBytes = rowBytes / std::size_t(width);
    std::vector<std::uint8_t> tileBytes(std::size_t(tile) * std::size_t(tile) * pixelBytes);
    for (int top = 0; top < height && ok; top += tile) {
      std::fill(band.begin(), band.end(), 0);
      for (int y = top; y < std::min(height, top + tile); ++y) {
        rows(y, rgba.data());
        fillTiffSamples(rgba.data(), width, writing, band.data() + std::size_t(y - top) * rowBytes);
      }
      for (int left = 0; left < width && ok; left += tile) {
        std::fill(tileBytes.begin(), tileBytes.end(), 0);
        for (int y = 0; y < tile; ++y) {
          const std::size_t columns = std::size_t(std::min(tile, width - left));
          std::memcpy(&tileBytes[std::size_t(y) * std::size_t(tile) * pixelBytes],
                      &band[std::size_t(y) * rowBytes + std::size_t(left) * pixelBytes], columns * pixelBytes);
        }
        ok = TIFFWriteTile(tiff, tileBytes.data(), std::uint32_t(left), std::uint32_t(top), 0, 0) >= 0;
      }
    }
  } else {
    // A rowsPerStrip of 0 or less puts the whole picture in one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(writing.rowsPerStrip > 0 ? writing.rowsPerStrip : height));
    std::vector<std::uint8_t> line(rowBytes);
    for (int y = 0; y < height && ok; ++y) {
      rows(y, rgba.data());
      fillTiffSamples(rgba.data(), width, writing, line.data());
      ok = TIFFWriteScanline(tiff, line.data(), std::uint32_t(y), 0) >= 0;
    }
  }
  TIFFClose(tiff);
  return ok;
}

bool writeBmp(const std::filesystem::path& path, int width, int height, const RgbaRowSource& rows, const BmpWriting& writing) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const int bits = writing.bitsPerPixel;
  // Rows are padded to 4 bytes. For example, width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
  // bytes: 9 pixel bytes and 3 zero pad bytes.
  const std::uint32_t stride = (std::uint32_t(width) * std::uint32_t(bits) + 31) / 32 * 4;
  // 32 bits use the 124-byte header, which carries the channel masks and colour space; other
  // depths use the 40-byte header.
  const std::uint32_t infoLength = bits == 32 ? 124 : 40;
  const std::uint32_t paletteBytes = bits == 8 ? 256 * 4 : 0;
  const std::uint32_t offset = 14 + infoLength + paletteBytes;
  std::vector<std::uint8_t> header{'B', 'M'};
  // The file size is the header and palette plus the padded rows.
  appendLittle(header, offset + stride * std::uint32_t(height), 4);
  appendLittle(header, 0, 4);
  appendLittle(header, offset, 4);
  appendLittle(header, infoLength, 4);
  appendLittle(header, std::uint32_t(width), 4);
  // A negative height marks top-down rows.
  appendLittle(header, std::uint32_t(writing.topDown ? -height : height), 4);
  appendLittle(header, 1, 2);
  appendLittle(header, std::uint32_t(bits), 2);
  appendLittle(header, bits == 32 ? 3 : 0, 4);  // bit fields for 32 bits
  appendLittle(header, stride * std::uint32_t(height), 4);
  // 2835 pixels a metre, about 72 dpi, horizontally and vertically.
  appendLittle(header, 2835, 4);
  appendLittle(header, 2835, 4);
  appendLittle(header, bits == 8 ? 256 : 0, 4);
  appendLittle(header, 0, 4);
  if (bits == 32) {
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) appendLittle(header, mask, 4);
    // Zero-fills the rest of the 124-byte header after the masks. The colour-space tag sits 56
    // bytes into it.
    header.resize(14 + infoLength, 0);
    std::memcpy(&header[14 + 56], "BGRs", 4);  // colour space: sRGB
  }
  // For 8 bits, a grey ramp where index i is (i, i, i, 0), and pixels are stored as grey using the
  // PNG weights.
  for (std::uint32_t index = 0; index < paletteBytes / 4; ++index) {
    for (int channel = 0; channel < 3; ++channel) header.push_back(std::uint8_t(index));
    header.push_back(0);
  }
  out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
  std::vector<std::uint8_t> rgba(std::size_t(width) * 4), line(stride, 0);
  for (int index = 0; index < height; ++index) {
    // Bottom-up by default, so the first line written is row height − 1.
    rows(writing.topDown ? index : height - 1 - index, rgba.data());
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = &rgba[std::size_t(x) * 4];
      if (bits == 8) {
        line[std::size_t(x)] = std::uint8_t((pixel[0] * 77 + pixel[1] * 150 + pixel[2] * 29) >> 8);
      } else {
        std::uint8_t* at = &line[std::size_t(x) * std::size_t(bits / 8)];
        // BMP stores blue, green, red, then alpha.
        at[0] = pixel[2], at[1] = pixel[1], at[2] = pixel[0];
        if (bits == 32) at[3] = pixel[3];
      }
    }
    out.write(reinterpret_cast<const char*>(line.data()), std::streamsize(line.size()));
  }
  return bool(out);
}

std::vector<std::uint8_t> encodeWebp(int width, int height, const RgbaRowSource& rows, const WebpWriting& writing) {
  // The whole picture is gathered, since WebPPictureImportRGBA takes a single buffer.
  std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
  for (int y = 0; y < height; ++y) rows(y, &rgba[std::size_t(y) * std::size_t(width) * 4]);
  if (!writing.alpha) {
    for (std::size_t index = 3; index < rgba.size(); index += 4) rgba[index] = 255;
  }
  WebPConfig config;
  WebPPicture picture;
  if (WebPConfigInit(&config) == 0 || WebPPictureInit(&picture) == 0) return {};
  config.lossless = writing.lossless ? 1 : 0;
  config.quality = float(writing.quality);
  // Lower methods are faster: 0 for lossless, 2 for lossy.
  config.method = writing.lossless ? 0 : 2;
  picture.width = width;
  picture.height = height;
  picture.use_argb = writing.lossless ? 1 : 0;
  std::vector<std::uint8_t> bytes;
  picture.writer = collectWebp;
  picture.custom_ptr = &bytes;
  const bool imported = WebPPictureImportRGBA(&picture, rgba.data(), width * 4) != 0;
  // The import copies the pixels into the picture, so the source buffer is released before
  // encoding.
  rgba = {};
  const bool encoded = imported && WebPEncode(&config, &picture) != 0;
  WebPPictureFree(&picture);
  if (!encoded) return {};
  if (writing.exifOrientation >= 1 && writing.exifOrientation <= 8) {
    return withExif(bytes, width, height, writing.alpha, writing.exifOrientation);
  }
  return bytes;
}

std::vector<std::uint8_t> encodeHeic(int width, int height, const RgbaRowSource& rows, const HeicWriting& writing) {
  // A gridTile of 0 or less makes one picture, with orientation and thumbnail.
  if (writing.gridTile <= 0) return encodeHeicPicture(width, height, rows, writing, true);
  const int tile = writing.gridTile;
  // Rounded up: 1000 x 600 with tile 512 gives 2 columns and 2 rows.
  const int columns = (width + tile - 1) / tile, gridRows = (height + tile - 1) / tile;
  std::vector<heif::CodedTile> tiles;
  std::vector<std::uint8_t> rgba(std::size_t(width) * 4);
  // Clamped to between 1 and the number of cells. Only the first that many cells in row order are
  // coded, and gridFile receives that many tiles.
  const int distinct = std::min(std::max(writing.distinctTiles, 1), gridRows * columns);
  for (int index = 0; index < distinct; ++index) {
    const int left = (index % columns) * tile, top = (index / columns) * tile;
    // Supplies one tile-wide row, zero past the right or bottom edge. The shared rgba buffer takes
    // a full source row, so each source row is read again for every tile it crosses.
    auto tileRows = [&](int y, std::uint8_t* out) {
      std::fill(out, out + std::size_t(tile) * 4, 0);
      if (top + y >= height) return;
      rows(top + y, rgba.data());
      const int count = std::min(tile, width - left);
      if (count > 0) std::memcpy(out, &rgba[std::size_t(left) * 4], std::size_t(count) * 4);
    };
    const auto coded = codedTileOf(encodeHeicPicture(tile, tile, tileRows, writing, false));
    if (!coded) return {};
    tiles.push_back(*coded);
  }
  std::vector<std::vector<std::uint8_t>> gridProperties;
  // The rotation goes on the grid rather than on its tiles.
  if (writing.quarterTurns != 0) gridProperties.push_back(heif::rotationBox(writing.quarterTurns));
  return heif::gridFile("hvc1", gridRows, columns, std::uint32_t(width), std::uint32_t(height), tiles, gridProperties);
}

RgbaRowSource cameraPicture(int width, int height) {
  return [width, height](int y, std::uint8_t* rgba) {
    // Each row seeds its own generator from y, so a row's grain is the same whichever order or how
    // often rows are requested, as interlacing and HEIC tiles do.
    std::minstd_rand noise(std::uint32_t(y) * 7919u + 7u);
    for (int x = 0; x < width; ++x) {
      // Grain ranges from −8 to 8.
      const int grain = static_cast<int>(noise() % 17) - 8;
      std::uint8_t* pixel = rgba + std::size_t(x) * 4;
      // Before grain, pixel (0, 0) is red 120, green 90 and blue 160. Red rises across the
      // picture, green rises down it, and blue falls along the diagonal.
      pixel[0] = static_cast<std::uint8_t>(std::clamp(120 + 100 * x / width + grain, 0, 255));
      pixel[1] = static_cast<std::uint8_t>(std::clamp(90 + 120 * y / height + grain, 0, 255));
      pixel[2] = static_cast<std::uint8_t>(std::clamp(160 - 60 * (x + y) / (width + height) + grain, 0, 255));
      pixel[3] = 255;
    }
  };
}

}  // namespace purrcast::images
