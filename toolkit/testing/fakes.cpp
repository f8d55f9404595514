/*
 * Test doubles for the toolkit's services: a picture map keyed by name, a symbol renderer that
 * fills a disc whatever the name, a maker of solid-colour bitmaps, and builders that put the block
 * text engine, the disc renderer and a catalogue into Services and then into an Environment.
 */
#include "toolkit/testing/fakes.h"

#include <cairo.h>

#include <algorithm>

#include "toolkit/block_text_engine.h"

namespace purrcast::ui::testing {

SharedBitmap MapImageCatalogue::find(std::string_view name) const {
  const auto found = images_.find(name);
  return found == images_.end() ? nullptr : found->second;
}

// substr(0, 7) takes the first seven characters, or the whole of a shorter name, so only names
// beginning with "unknown" are refused.
bool DiscSymbolRenderer::has(std::string_view name) const { return name.substr(0, 7) != "unknown"; }

double DiscSymbolRenderer::aspectRatio(std::string_view) const { return 1; }

void DiscSymbolRenderer::draw(cairo_t* cairo, std::string_view, const Rect& frame, const Color& color) const {
  // The disc fills the shorter side of the frame and is centred in it, so a 40 × 20 frame gets a
  // radius of 10; the path is cleared first so no earlier path is filled along with it.
  const double radius = std::min(frame.size.width, frame.size.height) / 2;
  cairo_new_path(cairo);
  cairo_arc(cairo, frame.midX(), frame.midY(), radius, 0, 6.283185307179586);
  cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.opacity);
  cairo_fill(cairo);
}

SharedBitmap solidBitmap(int width, int height, std::uint32_t argb) {
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
  return bitmap;
}

Services fakeServices(std::shared_ptr<const ImageCatalogue> catalogue) {
  Services services;
  services.textEngine = makeBlockTextEngine();
  services.symbolRenderer = std::make_shared<DiscSymbolRenderer>();
  services.imageCatalogue = catalogue ? std::move(catalogue) : std::make_shared<MapImageCatalogue>();
  return services;
}

Environment fakeEnvironment(std::shared_ptr<const ImageCatalogue> catalogue) {
  Environment environment;
  environment.services = fakeServices(std::move(catalogue));
  return environment;
}

}  // namespace purrcast::ui::testing
