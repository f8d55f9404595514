#pragma once
// Stand-in services for tests that need no fonts, no icon files and no artwork:
// the block text engine, a symbol renderer that draws a disc, and a catalogue filled in code.
#include <map>
#include <memory>
#include <string>

#include "toolkit/environment.h"

namespace purrcast::ui::testing {

// Holds pictures by name; a name it does not hold gives nullptr.
class MapImageCatalogue final : public ImageCatalogue {
 public:
  void add(std::string name, SharedBitmap bitmap) { images_[std::move(name)] = std::move(bitmap); }
  SharedBitmap find(std::string_view name) const override;

 private:
  std::map<std::string, SharedBitmap, std::less<>> images_;
};

// Knows every name except those starting with "unknown"; draws a filled disc; aspect ratio 1.
class DiscSymbolRenderer final : public SymbolRenderer {
 public:
  bool has(std::string_view name) const override;
  double aspectRatio(std::string_view name) const override;
  void draw(cairo_t* cairo, std::string_view name, const Rect& frame, const Color& color) const override;
};

// A solid square bitmap of the colour (premultiplied ARGB32 word).
SharedBitmap solidBitmap(int width, int height, std::uint32_t argb);

// Block text, disc symbols and the given catalogue (an empty one when null).
Services fakeServices(std::shared_ptr<const ImageCatalogue> catalogue = nullptr);

// An environment for layout tests: fake services, small family, light scheme.
Environment fakeEnvironment(std::shared_ptr<const ImageCatalogue> catalogue = nullptr);

}  // namespace purrcast::ui::testing
