#include "toolkit/text/symbol_renderer.h"

#include <cairo.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "toolkit/text/svg_path.h"
#include "toolkit/text/symbol_names.h"

namespace purrcast::ui {
namespace {

constexpr const char* kIconDirectory = "/usr/share/bootstrap-icons/svg/";
constexpr std::size_t kLargestIconFile = 256 * 1024;
// The badge's share of the symbol's side, and the gap cut around it.
constexpr double kBadgeScale = 0.58;
constexpr double kBadgeGapScale = 1.3;

// One parsed icon. Bootstrap icons are filled paths only, which we draw directly: librsvg
// would add its libraries to every render process for nothing it is needed for here.
struct SvgIcon {
  text::SimpleSvg paths;
  double aspectRatio = 1;

  // Draws opaque black into an alpha group; the caller paints the colour through it.
  void render(cairo_t* cairo, const Rect& box) const {
    cairo_set_source_rgb(cairo, 0, 0, 0);
    text::drawSimpleSvg(cairo, paths, box);
  }
};

// Parses each icon file on first use and keeps it for the life of the process.
class IconLibrary {
 public:
  SvgIcon* find(std::string_view stem) {
    std::lock_guard lock(mutex_);
    auto [slot, inserted] = icons_.try_emplace(std::string(stem));
    if (inserted) slot->second = load(slot->first);
    return slot->second.get();
  }

 private:
  static std::unique_ptr<SvgIcon> load(const std::string& stem) {
    std::ifstream file(kIconDirectory + stem + ".svg", std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (contents.empty() || contents.size() > kLargestIconFile) return nullptr;
    std::optional<text::SimpleSvg> simple = text::parseSimpleSvg(contents);
    if (!simple) return nullptr;  // beyond filled paths: treated as a missing icon
    auto icon = std::make_unique<SvgIcon>();
    icon->aspectRatio = simple->viewBox.size.width / simple->viewBox.size.height;
    icon->paths = std::move(*simple);
    return icon;
  }

  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<SvgIcon>, std::less<>> icons_;
};

IconLibrary& iconLibrary() {
  static IconLibrary library;
  return library;
}

// The largest box of the given aspect ratio centred in frame.
Rect fitted(const Rect& frame, double aspectRatio) {
  double width = frame.size.width;
  double height = width / aspectRatio;
  if (height > frame.size.height) {
    height = frame.size.height;
    width = height * aspectRatio;
  }
  return Rect{Point{frame.midX() - width / 2, frame.midY() - height / 2}, Size{width, height}};
}

class BootstrapSymbolRenderer final : public SymbolRenderer {
 public:
  bool has(std::string_view name) const override {
    const text::SymbolArt* art = text::findSymbolArt(name);
    return art != nullptr && iconLibrary().find(art->icon) != nullptr &&
           (art->badge.empty() || iconLibrary().find(art->badge) != nullptr);
  }

  double aspectRatio(std::string_view name) const override {
    const text::SymbolArt* art = text::findSymbolArt(name);
    if (art == nullptr || !art->badge.empty()) return 1;
    SvgIcon* icon = iconLibrary().find(art->icon);
    return icon != nullptr ? icon->aspectRatio : 1;
  }

  void draw(cairo_t* cairo, std::string_view name, const Rect& frame, const Color& color) const override {
    if (cairo == nullptr || frame.size.width <= 0 || frame.size.height <= 0) return;
    const text::SymbolArt* art = has(name) ? text::findSymbolArt(name) : text::findSymbolArt(text::kUnknownSymbolName);
    if (art == nullptr) return;
    SvgIcon* icon = iconLibrary().find(art->icon);
    if (icon == nullptr) return;
    SvgIcon* badge = art->badge.empty() ? nullptr : iconLibrary().find(art->badge);
    const Rect box = fitted(frame, badge != nullptr ? 1 : icon->aspectRatio);

    // The icon's shape becomes an alpha mask (its paths use the current colour, black), which is
    // then painted in the requested colour: one parsed icon serves every colour.
    cairo_save(cairo);
    // The group is as large as the clip: bound it to the symbol (plus a point for antialiasing),
    // or every small symbol allocates and composites a widget-sized mask.
    cairo_rectangle(cairo, box.minX() - 1, box.minY() - 1, box.size.width + 2, box.size.height + 2);
    cairo_clip(cairo);
    cairo_push_group_with_content(cairo, CAIRO_CONTENT_ALPHA);
    if (art->mirrored) {
      cairo_translate(cairo, box.midX(), 0);
      cairo_scale(cairo, -1, 1);
      cairo_translate(cairo, -box.midX(), 0);
    }
    icon->render(cairo, box);
    if (badge != nullptr) drawBadge(cairo, *badge, box);
    cairo_pattern_t* mask = cairo_pop_group(cairo);
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.opacity);
    cairo_mask(cairo, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cairo);
  }

 private:
  static void drawBadge(cairo_t* cairo, SvgIcon& badge, const Rect& box) {
    const double side = box.size.width * kBadgeScale;
    const Point centre{box.maxX() - side / 2, box.maxY() - side / 2};
    const auto around = [&](double scale) {
      const double scaled = side * scale;
      return Rect{Point{centre.x - scaled / 2, centre.y - scaled / 2}, Size{scaled, scaled}};
    };
    // Cut a margin around the badge out of the base icon so the two read apart.
    cairo_save(cairo);
    cairo_push_group_with_content(cairo, CAIRO_CONTENT_ALPHA);
    badge.render(cairo, around(kBadgeGapScale));
    cairo_arc(cairo, centre.x, centre.y, side * kBadgeGapScale * 0.42, 0, 6.283185307179586);
    cairo_fill(cairo);
    cairo_pop_group_to_source(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_DEST_OUT);
    cairo_paint(cairo);
    cairo_restore(cairo);
    badge.render(cairo, around(1));
  }
};

}  // namespace

std::shared_ptr<const SymbolRenderer> makeSymbolRenderer() {
  static const std::shared_ptr<const SymbolRenderer> renderer = std::make_shared<BootstrapSymbolRenderer>();
  return renderer;
}

}  // namespace purrcast::ui
