// Whole-widget rendering: the demo in PNG (golden), SVG and PDF, the tree, the container,
// margins, content-sized presentations and rendering modes.
#include <gtest/gtest.h>

#include <sstream>

#include "toolkit/demo.h"
#include "toolkit/render.h"
#include "toolkit/testing/fakes.h"
#include "toolkit/testing/golden.h"

namespace purrcast::ui {
namespace {

// Directory of reference images that MatchesGoldenInPng compares the rendered demo against.
const std::filesystem::path kGoldens = PURRCAST_TOOLKIT_GOLDENS;

// Builds a request for one family at a device scale, defaulting to 2, so pixel sizes are twice
// point sizes: systemMedium's 338 x 158 points become 676 x 316 pixels.
RenderRequest request(WidgetFamily family, double scale = 2) {
  RenderRequest r;
  r.family = family;
  r.scale = scale;
  return r;
}

// Converts a point position to a pixel by multiplying by the image scale and truncating, then
// indexes the row-major pixel vector; at scale 3, (8, 79) points reads pixel (24, 237).
std::uint32_t pixelAt(const RenderedImage& image, double xPoints, double yPoints) {
  const int x = static_cast<int>(xPoints * image.scale);
  const int y = static_cast<int>(yPoints * image.scale);
  return image.bitmap.pixels[static_cast<std::size_t>(y * image.bitmap.width + x)];
}
// Extracts one 8-bit channel of a packed pixel; as these tests use it, shift 24 is alpha, 16 red,
// 8 green and 0 blue, so 0xFFFF0000 is opaque red.
int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

TEST(DemoRender, MatchesGoldenInPng) {
  testing::expectMatchesGolden(renderToImage(demoView(), request(WidgetFamily::systemMedium)),
                               kGoldens / "demo-medium.png");
}

// Each format must start with its file signature and report the 676 x 316 pixel size of
// systemMedium at scale 2, even the vector formats.
TEST(DemoRender, WritesSvgPdfAndTree) {
  struct Case {
    OutputFormat format;
    std::string prefix;
  } cases[] = {{OutputFormat::svg, "<?xml"}, {OutputFormat::pdf, "%PDF"}, {OutputFormat::png, "\x89PNG"}};
  for (const auto& c : cases) {
    std::ostringstream out;
    const RenderResult result = renderToFile(demoView(), request(WidgetFamily::systemMedium), c.format, out);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(out.str().substr(0, c.prefix.size()), c.prefix);
    EXPECT_EQ(result.pixelWidth, 676);
    EXPECT_EQ(result.pixelHeight, 316);
  }
  std::ostringstream svg;
  renderToFile(demoView(), request(WidgetFamily::systemMedium), OutputFormat::svg, svg);
  EXPECT_NE(svg.str().find("<svg"), std::string::npos);
  EXPECT_NE(svg.str().find("<image"), std::string::npos);  // crisp pixel art and shadows as images
}

// The tree reports sizes in points (338 wide), not pixels, and the serialized dump is searched so
// the test need not know where nested nodes sit.
TEST(DemoRender, TreeCarriesFramesTextsImagesAndLabels) {
  const nlohmann::json tree = renderTree(demoView(), request(WidgetFamily::systemMedium));
  EXPECT_EQ(tree["family"], "systemMedium");
  EXPECT_EQ(tree["size"]["width"], 338);
  EXPECT_EQ(tree["content"]["accessibilityLabel"], "Toolkit demo");
  ASSERT_TRUE(tree.contains("background"));
  const std::string dump = tree.dump();
  EXPECT_NE(dump.find("\"text\":\"PURRCAST\""), std::string::npos);
  EXPECT_NE(dump.find("\"name\":\"demo-cat\""), std::string::npos);
  EXPECT_NE(dump.find("\"interpolation\":\"none\""), std::string::npos);
}

// A solid colour whose frame accepts any offered size, so it fills whatever the container gives
// it.
View fullBleed(Color color) {
  return ColorView(color).frame(FlexibleFrame{.maxWidth = kInfinity, .maxHeight = kInfinity});
}

// systemSmall is 158 points, so at scale 3 the bitmap is 474 pixels square; the blue container
// background shows only where the red content does not reach.
TEST(WidgetContainer, HomeScreenWidgetsAreClippedAndHaveMargins) {
  RenderRequest r = request(WidgetFamily::systemSmall, 3);
  r.services = testing::fakeServices();
  const View view = fullBleed(Color::rgb(1, 0, 0)).containerBackground(Color::rgb(0, 0, 1));
  const RenderedImage image = renderToImage(view, r);
  EXPECT_EQ(image.bitmap.width, 474);
  EXPECT_EQ(image.bitmap.height, 474);
  EXPECT_EQ(channel(pixelAt(image, 0.5, 0.5), 24), 0);  // the rounded corner is cut away
  EXPECT_EQ(pixelAt(image, 8, 79), 0xFF0000FFu);        // background inside the margin
  EXPECT_EQ(pixelAt(image, 20, 79), 0xFFFF0000u);       // content from 16 points in
  r.contentMarginsDisabled = true;
  // With margins disabled the red content starts at the edge, so the point that was blue margin
  // now reads red.
  EXPECT_EQ(pixelAt(renderToImage(view, r), 8, 79), 0xFFFF0000u);
}

// Sizes are in points; the island sizes are fractional, so the comparison relies on Size equality
// matching these literals.
TEST(WidgetContainer, FamiliesHaveTheReferencePhoneSizes) {
  struct Case {
    WidgetFamily family;
    Size size;
  } cases[] = {
      {WidgetFamily::systemSmall, {158, 158}},         {WidgetFamily::systemMedium, {338, 158}},
      {WidgetFamily::systemLarge, {338, 354}},         {WidgetFamily::accessoryCircular, {72, 72}},
      {WidgetFamily::accessoryRectangular, {160, 72}}, {WidgetFamily::accessoryInline, {234, 26}},
      {WidgetFamily::islandCompactLeading, {52.33, 36.67}}, {WidgetFamily::islandMinimal, {36.67, 36.67}},
  };
  for (const auto& c : cases) EXPECT_EQ(familyMetrics(c.family).size, c.size) << name(c.family);
  // Both the short name and the full family name parse; an unknown name yields no value rather
  // than a default family.
  EXPECT_EQ(parseFamily("small"), WidgetFamily::systemSmall);
  EXPECT_EQ(parseFamily("islandMinimal"), WidgetFamily::islandMinimal);
  EXPECT_EQ(parseFamily("huge"), std::nullopt);
}

// Activity banners are 371 points wide, and their height follows the content within limits: 100
// stays 100, 40 rises to 84 and 300 is capped at 160.
TEST(WidgetContainer, LiveActivitiesAreSizedByTheirContent) {
  struct Case {
    double contentHeight;
    double expected;
  } cases[] = {{100, 100}, {40, 84}, {300, 160}};
  for (const auto& c : cases) {
    RenderRequest r = request(WidgetFamily::activityBanner);
    r.services = testing::fakeServices();
    // Passing no width leaves the content's width free, so only its height drives the layout.
    const WidgetLayout widget = layoutWidget(ColorView(Color::white()).frame(std::nullopt, c.contentHeight), r);
    EXPECT_EQ(widget.size, (Size{371, c.expected})) << c.contentHeight;
  }
}

// EmptyView draws nothing, so the corner pixel is pure wallpaper; it must be opaque, with summed
// red, green and blue under 384 for dark and over 600 for light.
TEST(RenderingModes, AccessoryWidgetsDrawOnAWallpaperOfTheirScheme) {
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    RenderRequest r = request(WidgetFamily::accessoryCircular);
    r.services = testing::fakeServices();
    r.colorScheme = scheme;
    const RenderedImage image = renderToImage(EmptyView(), r);
    const std::uint32_t corner = pixelAt(image, 1, 1);
    const int brightness = channel(corner, 16) + channel(corner, 8) + channel(corner, 0);
    EXPECT_EQ(channel(corner, 24), 255);
    if (scheme == ColorScheme::dark) {
      EXPECT_LT(brightness, 3 * 128);
    } else {
      EXPECT_GT(brightness, 3 * 200);
    }
  }
}

// At scale 1 points equal pixels; the 72 x 72 canvas is split into two 36-point halves sampled at
// their centres, x 18 and x 54.
TEST(RenderingModes, VibrantOnTheLightWallpaperIsDarkInkByDarkness) {
  const View view = HStack({ColorView(Color::rgb(0.1, 0.1, 0.1)).frame(36, 72), ColorView(Color::white()).frame(36, 72)},
                           VerticalAlignment::center, 0);
  RenderRequest r = request(WidgetFamily::accessoryCircular, 1);
  r.services = testing::fakeServices();
  r.colorScheme = ColorScheme::light;
  r.renderingMode = RenderingMode::vibrant;
  const RenderedImage vibrant = renderToImage(view, r);
  const std::uint32_t dark = pixelAt(vibrant, 18, 36);
  const std::uint32_t white = pixelAt(vibrant, 54, 36);
  EXPECT_LT(channel(dark, 8), 60);                       // the dark half shows as strong ink
  EXPECT_GT(channel(white, 8), channel(dark, 8) + 100);  // the white half hardly shows
}

// In the dark scheme, vibrant mode maps luminance to white, so the white half reaches 255 green
// while the orange half is dimmer.
TEST(RenderingModes, VibrantIsWhiteByLuminanceAndAccentedTintsTheAccentGroup) {
  const View view = HStack({ColorView(Color::rgb(1, 0.5, 0)).frame(36, 72),
                            ColorView(Color::rgb(1, 1, 1)).frame(36, 72).widgetAccentable()},
                           VerticalAlignment::center, 0);
  RenderRequest r = request(WidgetFamily::accessoryCircular, 1);
  r.services = testing::fakeServices();
  r.colorScheme = ColorScheme::dark;
  r.renderingMode = RenderingMode::vibrant;
  const RenderedImage vibrant = renderToImage(view, r);
  const std::uint32_t left = pixelAt(vibrant, 18, 36);
  const std::uint32_t right = pixelAt(vibrant, 54, 36);
  // Monochrome: red, green and blue close together; the white half brighter than the orange.
  EXPECT_NEAR(channel(right, 16), channel(right, 0), 8);
  EXPECT_GT(channel(right, 8), channel(left, 8));
  EXPECT_EQ(channel(right, 8), 255);

  // Accented mode with a green tint recolours only the accentable white half: green stays 255 and
  // red drops below 10.
  r.renderingMode = RenderingMode::accented;
  r.accentTint = Color::rgb(0, 1, 0);
  const RenderedImage accented = renderToImage(view, r);
  const std::uint32_t accent = pixelAt(accented, 54, 36);
  EXPECT_EQ(channel(accent, 8), 255);
  EXPECT_LT(channel(accent, 16), 10);
}

// A missing image does not fail the render: the result stays ok, names the image in missingImages,
// and the tree output marks it not found.
TEST(RenderToFile, ReportsMissingImages) {
  RenderRequest r = request(WidgetFamily::systemSmall);
  r.services = testing::fakeServices();
  std::ostringstream out;
  const RenderResult result = renderToFile(Image("nowhere"), r, OutputFormat::tree, out);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.missingImages, std::vector<std::string>{"nowhere"});
  EXPECT_NE(out.str().find("\"found\": false"), std::string::npos);
}

}  // namespace
}  // namespace purrcast::ui
