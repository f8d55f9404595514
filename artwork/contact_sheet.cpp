/*
 * Renders a PNG contact sheet with cairo, one cell per base name: the light picture on a pale
 * tile, its dark twin on a dark tile, and the name beneath. The layout is worked out first from
 * the largest picture requested. Then each tile is filled, and every sprite pixel is drawn as a
 * filled square. The surface is streamed through writeToStream into the caller's stream.
 */
#include "artwork/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace purrcast::artwork {
namespace {


// Background colours of the two tiles, as red, green and blue from 0 to 1.
constexpr double lightTile[3] = {0.96, 0.94, 0.90};
constexpr double darkTile[3] = {0.11, 0.11, 0.15};

// Let unique_ptr release the cairo surface and context on every return path.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};

// Draws a bitmap's pixels as filled squares, so nothing is ever interpolated.
void drawPixels(cairo_t* context, const ui::Bitmap& bitmap, double left, double top, int scale) {
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      const std::uint32_t pixel = bitmap.pixels[static_cast<std::size_t>(y * bitmap.width + x)];
      // Bitmaps hold premultiplied colour, so each channel is divided by alpha to hand cairo
      // straight values: alpha 128 with red 100 gives about 0.78.
      const double alpha = static_cast<double>(pixel >> 24) / 255.0;
      if (alpha <= 0) continue;
      const auto channel = [&](int shift) { return static_cast<double>((pixel >> shift) & 0xff) / 255.0 / alpha; };
      cairo_set_source_rgba(context, channel(16), channel(8), channel(0), alpha);
      cairo_rectangle(context, left + x * scale, top + y * scale, scale, scale);
      cairo_fill(context);
    }
  }
}

// Cairo's write callback: the closure is the caller's ostream, and a failed write stops the PNG
// with a write error.
cairo_status_t writeToStream(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  out->write(reinterpret_cast<const char*>(data), length);
  return out->good() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

bool writeContactSheet(std::ostream& out, const ArtworkCatalogue& catalogue, int scale,
                       const std::vector<std::string>& only) {
  if (scale < 1 || scale > 16) return false;
  // With no list, every base name of the catalogue is used; listed names the catalogue does not
  // know still get a cell.
  const auto& names = only.empty() ? catalogue.baseNames() : only;
  // Tiles are never sized for less than 16 pixels, so a sheet of unknown or tiny pictures keeps
  // usable tiles.
  int largestSide = 16;
  for (const std::string& name : names) {
    if (const auto bitmap = catalogue.find(name)) largestSide = std::max({largestSide, bitmap->width, bitmap->height});
  }
  // Example at scale 4 with 32-pixel pictures and seven names: padding 16, tile 160, cell 330 by
  // 178, five columns and two rows, and a sheet of 1710 by 386.
  const int padding = 4 * scale;
  const int tile = largestSide * scale + 2 * padding;
  const int labelHeight = 18;
  const int gap = 10;
  // Wide enough for the longest name at the label size, even at scale 1.
  const int cellWidth = std::max(2 * tile + gap, 150);
  const int cellHeight = tile + labelHeight;
  const int columns = std::clamp(static_cast<int>(names.size()), 1, 5);
  const int rows = std::max<int>(1, static_cast<int>((names.size() + columns - 1) / columns));
  const int width = columns * cellWidth + (columns + 1) * gap;
  const int height = rows * cellHeight + (rows + 1) * gap;

  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  // Without antialiasing, the edges of the pixel squares stay sharp.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 0.78, 0.78, 0.80);
  cairo_paint(cr);
  // Inter by name (a dependency of the program): "sans-serif" is whatever font the machine
  // prefers, which changes the sheet with the fonts installed.
  cairo_select_font_face(cr, "Inter", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);

  for (std::size_t index = 0; index < names.size(); ++index) {
    const int left = gap + static_cast<int>(index % static_cast<std::size_t>(columns)) * (cellWidth + gap);
    const int top = gap + static_cast<int>(index / static_cast<std::size_t>(columns)) * (cellHeight + gap);
    // The twin is found by appending the suffix, so the right-hand tile stays empty when no twin
    // is served under that name.
    const std::string twinName = names[index] + std::string(darkTwinSuffix);
    const std::pair<const std::string*, const double*> tiles[2] = {{&names[index], lightTile},
                                                                   {&twinName, darkTile}};
    for (int side = 0; side < 2; ++side) {
      const int tileLeft = left + side * (tile + gap);
      cairo_set_source_rgb(cr, tiles[side].second[0], tiles[side].second[1], tiles[side].second[2]);
      cairo_rectangle(cr, tileLeft, top, tile, tile);
      cairo_fill(cr);
      if (const auto bitmap = catalogue.find(*tiles[side].first)) {
        // Centred in the tile; an odd remainder puts the picture half a pixel left of or above
        // centre.
        drawPixels(cr, *bitmap, tileLeft + (tile - bitmap->width * scale) / 2,
                   top + (tile - bitmap->height * scale) / 2, scale);
      }
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    // The text baseline sits 13 pixels below the tile, inside the 18-pixel label band.
    cairo_move_to(cr, left, top + tile + 13);
    cairo_show_text(cr, names[index].c_str());
  }
  // Flushing makes sure all drawing has reached the surface before it is encoded.
  cairo_surface_flush(surface.get());
  return cairo_surface_write_to_png_stream(surface.get(), writeToStream, &out) == CAIRO_STATUS_SUCCESS;
}

bool writeContactSheet(const std::string& path, const ArtworkCatalogue& catalogue, int scale,
                       const std::vector<std::string>& only) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const bool written = writeContactSheet(out, catalogue, scale, only);
  // Closing flushes the file, so a failed final write shows in good() afterwards.
  out.close();
  return written && out.good();
}

}  // namespace purrcast::artwork
