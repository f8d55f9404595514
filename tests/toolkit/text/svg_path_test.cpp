/*
 * Checks the simple SVG reader that draws symbol icons. It compares the reader's output with
 * librsvg for every icon and badge that the symbol table names. It also probes single pixels of
 * hand-written paths to test compact number syntax, arcs and implicit commands. Finally, it
 * confirms that richer documents and malformed path data are refused.
 */
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "pixel_probe.h"
#include "toolkit/text/svg_path.h"
#include "toolkit/text/symbol_names.h"

namespace purrcast::ui::text {
namespace {

std::string readIcon(std::string_view stem) {
  // A missing file leaves the stream failed and yields an empty string, which the test then
  // reports for that stem.
  std::ifstream file("/usr/share/bootstrap-icons/svg/" + std::string(stem) + ".svg", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Our path reader must draw every icon we use as librsvg does.
TEST(SvgPath, DrawsEveryMappedIconLikeLibrsvg) {
  // A set so that icons shared by several symbols, or used as badges, are parsed and compared
  // once.
  std::set<std::string_view> stems;
  for (const SymbolArtEntry& entry : allSymbolArt()) {
    stems.insert(entry.second.icon);
    if (!entry.second.badge.empty()) stems.insert(entry.second.badge);
  }
  for (std::string_view stem : stems) {
    const std::string document = readIcon(stem);
    ASSERT_FALSE(document.empty()) << stem;
    const std::optional<SimpleSvg> svg = parseSimpleSvg(document);
    ASSERT_TRUE(svg.has_value()) << stem;

    // Both sides draw into an identical 48-point canvas at scale 1 with the same viewport, so
    // their pixels line up one to one.
    testing::Canvas ours(Size{48, 48}, 1);
    cairo_set_source_rgb(ours.cairo(), 0, 0, 0);
    drawSimpleSvg(ours.cairo(), *svg, Rect{Point{}, Size{48, 48}});

    testing::Canvas reference(Size{48, 48}, 1);
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()), document.size(), nullptr);
    ASSERT_NE(handle, nullptr) << stem;
    const RsvgRectangle viewport{0, 0, 48, 48};
    rsvg_handle_render_document(handle, reference.cairo(), &viewport, nullptr);
    g_object_unref(handle);

    // Requiring over 50 mostly opaque pixels keeps two blank drawings from passing as identical;
    // under 1% of pixels may differ by more than 40.
    EXPECT_GT(ours.count([](const testing::Pixel& pixel) { return pixel.alpha > 128; }), 50) << stem;
    EXPECT_LT(testing::differingFraction(ours.surface(), reference.surface(), 40), 0.01) << stem;
  }
}

TEST(SvgPath, ReadsCompactNumbersArcsAndImplicitCommands) {
  // "M2 2h4v4H2z" is a 4 x 4 square; ".5.5" is two numbers; "a1 1 0 01 2 0" has packed flags.
  const std::string document =
      R"svg(<svg viewBox="0 0 16 16"><path d="M2 2h4v4H2z"/><path d="M10 2l2 0 0 2-2 0z"/>)svg"
      R"svg(<path d="M8 12a1 1 0 01 2 0 1 1 0 01-2 0z"/></svg>)svg";
  const std::optional<SimpleSvg> svg = parseSimpleSvg(document);
  ASSERT_TRUE(svg.has_value());
  ASSERT_EQ(svg->paths.size(), 3u);
  testing::Canvas canvas(Size{16, 16}, 1);
  cairo_set_source_rgb(canvas.cairo(), 0, 0, 0);
  drawSimpleSvg(canvas.cairo(), *svg, Rect{Point{}, Size{16, 16}});
  // The square spans 2 to 6, so pixel 3 is inside and pixel 7 is just outside.
  EXPECT_EQ(canvas.pixel(3, 3).alpha, 255);    // inside the square
  EXPECT_EQ(canvas.pixel(7, 3).alpha, 0);      // beside it
  // "l2 0 0 2-2 0" repeats the line command for each coordinate pair, closing a square from (10,
  // 2) to (12, 4).
  EXPECT_EQ(canvas.pixel(10, 2).alpha, 255);   // the implicit line-to pairs
  EXPECT_GT(canvas.pixel(9, 11).alpha, 150);   // the four pixels around the circle of radius 1 at (9, 12)
  EXPECT_GT(canvas.pixel(8, 12).alpha, 150);
  EXPECT_EQ(canvas.pixel(12, 12).alpha, 0);
}

// Any element besides path, any transform, a missing viewBox or non-SVG text makes the parse
// return no value instead of a partial drawing.
TEST(SvgPath, LeavesRicherDocumentsAndBadDataAlone) {
  EXPECT_FALSE(parseSimpleSvg(R"svg(<svg viewBox="0 0 16 16"><circle cx="8" cy="8" r="4"/></svg>)svg").has_value());
  EXPECT_FALSE(parseSimpleSvg(R"svg(<svg viewBox="0 0 16 16"><path transform="scale(2)" d="M0 0h1v1z"/></svg>)svg").has_value());
  EXPECT_FALSE(parseSimpleSvg(R"svg(<svg><path d="M0 0h1v1z"/></svg>)svg").has_value());  // no view box
  EXPECT_FALSE(parseSimpleSvg("not svg at all").has_value());
  testing::Canvas canvas(Size{4, 4}, 1);
  // A coordinate without its pair, or an unknown command letter, fails the append, while exponents
  // and packed decimals such as ".5.5" succeed.
  EXPECT_FALSE(appendSvgPathData(canvas.cairo(), "M1 1 L2"));
  EXPECT_FALSE(appendSvgPathData(canvas.cairo(), "M1 1 X 3 3"));
  EXPECT_TRUE(appendSvgPathData(canvas.cairo(), "M1e0 1E0 l.5.5-1-1z"));
}

}  // namespace
}  // namespace purrcast::ui::text
