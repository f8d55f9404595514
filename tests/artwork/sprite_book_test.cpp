/*
 * Tests the sprite text format. readSpriteFile parses palettes, grids, layer groups and pictures
 * into a SpriteBook, collecting errors tagged with file and line, and composePicture stacks a
 * picture's layers onto a character canvas. An ArtworkCatalogue built from (file, text) pairs
 * paints pictures as premultiplied pixels with "-white" twins and lists problems by picture name.
 * parseHexColour accepts '#' followed by six or eight hex digits.
 */
#include "artwork/sprite_book.h"

#include <gtest/gtest.h>

#include "artwork/artwork.h"

namespace purrcast::artwork {
namespace {

// A newline follows every row, so expected strings end with "\n".
std::string rowsOf(const CharCanvas& canvas) {
  std::string text;
  for (const auto& row : canvas.rows) text += row + "\n";
  return text;
}

// Returns an empty canvas unless the source defines exactly one picture; errors from both reading
// and composing end up in errors.
CharCanvas composeOnly(const std::string& source, std::vector<std::string>& errors) {
  SpriteBook book;
  readSpriteFile(book, "test.sprite", source);
  errors = book.errors;
  if (book.pictures.size() != 1) return {};
  return composePicture(book, book.pictures.front(), errors);
}

TEST(SpriteBook, LayersPlaceMirrorMaskAndErase) {
  const std::string source = R"(
# a comment
grid corner
  ab
  c.
end
grid fill
  xxxx
  xxxx
end
grid hole
  :
end
layers pair
  layer corner 0 0
  layer corner 2 0 mirror
end
picture sample 4x3
  palette none
  use pair 0 1
  layer fill 0 0 over ab
  layer hole 3 2
end
)";
  std::vector<std::string> errors;
  const CharCanvas canvas = composeOnly(source, errors);
  // "over ab" repaints only a and b pixels; the hole erases one pixel; rows past the canvas clip.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // Row 0 stays empty. On row 1, the corner's "ab" and its mirrored copy cover all four columns,
  // which "over ab" turns to x. Row 2 keeps the first c, and the hole at (3,2) clears the last
  // column.
  EXPECT_EQ(rowsOf(canvas), "....\nxxxx\nc...\n");
}

TEST(SpriteBook, ReportsMalformedInputWithPlaces) {
  struct Case {
    const char* source;
    const char* expected;  // a fragment of the first error
  };
  // Only the first error is checked, and only for containing the fragment; 0x4 and 999x4 fail with
  // the same header message.
  const Case cases[] = {
      {"grid g\n  ab\n  abc\nend\n", "test.sprite:3: grid row is 3 wide, expected 2"},
      {"palette p\n  o #12345\nend\n", "test.sprite:2: bad colour"},
      {"palette p\n  oo #123456\nend\n", "test.sprite:2: expected 'C #RRGGBB"},
      {"picture p 0x4\nend\n", "test.sprite:1: expected 'picture NAME WIDTHxHEIGHT'"},
      {"picture p 999x4\nend\n", "test.sprite:1: expected 'picture NAME WIDTHxHEIGHT'"},
      {"picture p 4x4\n  use nothing\nend\n", "test.sprite:2: expected 'use LAYERS [X Y]'"},
      {"picture p 4x4\n  layer g one 2\nend\n", "test.sprite:2: expected 'layer GRID X Y"},
      {"picture p 4x4\n  rows\n  ab\n", "grid not closed by end"},
      {"sprite x\n", "test.sprite:1: expected palette, grid, layers or picture"},
  };
  for (const Case& testCase : cases) {
    SpriteBook book;
    readSpriteFile(book, "test.sprite", testCase.source);
    ASSERT_FALSE(book.errors.empty()) << testCase.source;
    EXPECT_NE(book.errors.front().find(testCase.expected), std::string::npos)
        << "source:\n" << testCase.source << "error: " << book.errors.front();
  }
}

TEST(SpriteBook, ParsesHexColours) {
  // Six digits give alpha 255; with eight, the last pair sets alpha, e.g. 40 hex is 64.
  EXPECT_EQ(parseHexColour("#ff8000"), (Rgba{255, 128, 0, 255}));
  EXPECT_EQ(parseHexColour("#10203040"), (Rgba{16, 32, 48, 64}));
  EXPECT_FALSE(parseHexColour("ff8000"));
  EXPECT_FALSE(parseHexColour("#ff80zz"));
  EXPECT_FALSE(parseHexColour("#ff80"));
}

TEST(ArtworkCatalogueFromSources, PaintsPremultipliedPixelsAndTwins) {
  const std::string source = R"(
palette p
  o #000000 dark #ffffff
  h #ff000080
end
picture dot 2x1
  palette p
  rows
    oh
  end
end
)";
  // Built from its own sources, not the shared catalogue; 'o' has a dark colour and 'h' does not.
  const ArtworkCatalogue catalogue({{"test.sprite", source}});
  ASSERT_TRUE(catalogue.problems().empty()) << catalogue.problems().front();
  const auto light = catalogue.find("dot");
  const auto dark = catalogue.find("dot-white");
  ASSERT_TRUE(light && dark);
  EXPECT_EQ(light->width, 2);
  EXPECT_EQ(light->height, 1);
  // Opaque black: alpha ff, colour bytes 0.
  EXPECT_EQ(light->pixels[0], 0xff000000u);
  EXPECT_EQ(dark->pixels[0], 0xffffffffu);
  // Half-transparent red, premultiplied: red 255 * 128 / 255 = 128.
  EXPECT_EQ(light->pixels[1], 0x80800000u);
  // 'h' names no dark colour, so the twin keeps the light pixel.
  EXPECT_EQ(dark->pixels[1], light->pixels[1]);
  EXPECT_EQ(catalogue.find("nothing"), nullptr);
  // Twins are not twinned again.
  EXPECT_EQ(catalogue.find("dot-white-white"), nullptr);
}

TEST(ArtworkCatalogueFromSources, ReportsMissingColoursDuplicatesAndTwinNames) {
  const std::string source = R"(
palette p
  o #000000
end
picture a 1x1
  palette p
  rows
    z
  end
end
picture a 1x1
  palette p
  rows
    o
  end
end
picture b-white 1x1
  palette missing
  rows
    o
  end
end
)";
  // Problems are collected rather than stopping at the first, so all three come from one read.
  const ArtworkCatalogue catalogue({{"test.sprite", source}});
  std::string all;
  for (const auto& problem : catalogue.problems()) all += problem + "\n";
  EXPECT_NE(all.find("picture a uses characters without colour: z"), std::string::npos) << all;
  EXPECT_NE(all.find("picture a defined twice"), std::string::npos) << all;
  EXPECT_NE(all.find("must not end in -white"), std::string::npos) << all;
  // Only "a" survives: "b-white" is refused for its name, and the duplicate "a" is listed once.
  EXPECT_EQ(catalogue.baseNames(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace purrcast::artwork
