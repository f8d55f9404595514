/*
 * Draws a fixed sampler of styled lines and symbols onto one dark canvas and compares the pixels
 * with a stored golden PNG. Each line is measured, drawn at its measured size, and then moves a
 * shared top cursor down by its height plus 4 points, so the lines stack. A row of symbols follows
 * the last line. When recording is switched on, the drawing is written as the new golden instead
 * of being compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pixel_probe.h"
#include "toolkit/text/pango_text_engine.h"
#include "toolkit/text/symbol_renderer.h"

namespace purrcast::ui {
namespace {

// Compares a drawing with its recorded golden PNG; PURRCAST_RECORD_GOLDENS=1 records it instead.
void expectMatchesGolden(const testing::Canvas& canvas, const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(PURRCAST_TEXT_GOLDEN_DIR) / (name + ".png");
  const char* record = std::getenv("PURRCAST_RECORD_GOLDENS");
  // Only the exact value "1" records; any other value, or none, compares.
  if (record != nullptr && std::string(record) == "1") {
    std::filesystem::create_directories(path.parent_path());
    // Returns after writing, so a recording run compares nothing.
    ASSERT_EQ(cairo_surface_write_to_png(canvas.surface(), path.c_str()), CAIRO_STATUS_SUCCESS);
    return;
  }
  cairo_surface_t* golden = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(golden), CAIRO_STATUS_SUCCESS) << "missing golden " << path;
  // Fewer than half a percent of pixels may differ beyond a tolerance of 24.
  EXPECT_LT(testing::differingFraction(canvas.surface(), golden, 24), 0.005) << name;
  cairo_surface_destroy(golden);
}

TEST(TextGolden, Sampler) {
  const auto engine = makePangoTextEngine();
  testing::Canvas canvas(Size{240, 230}, 2);
  cairo_set_source_rgb(canvas.cairo(), 0.13, 0.17, 0.3);
  cairo_paint(canvas.cairo());

  // Shared by the line lambda, which moves it down after each line, so the order of calls fixes
  // each line's position.
  double top = 6;
  const auto line = [&](std::vector<TextRun> runs, TextOptions options, double width, Color color) {
    const TextMeasurement measured = engine->measure(runs, options, Size{width, kInfinity});
    engine->draw(canvas.cairo(), Rect{Point{8, top}, measured.size}, runs, options, color);
    top += measured.size.height + 4;
  };
  TextOptions title;
  title.font = Font::textStyle(TextStyle::title2).weighted(FontWeight::bold);
  line({TextRun{"Bangkok 32°", {}, {}, {}}}, title, kInfinity, Color::white());

  TextOptions mono;
  mono.font = Font::system(10, FontWeight::regular, FontDesign::monospaced);
  mono.tracking = 1;
  line({TextRun{"RAIN IN 12 MIN", {}, {}, {}}}, mono, kInfinity, Color::rgb(0.6, 0.9, 1));

  TextOptions inlineSymbol;
  inlineSymbol.font = Font::system(12, FontWeight::regular, FontDesign::monospaced);
  line({TextRun{"21° ", {}, {}, {}}, TextRun{"", {}, Color::rgb(1, 0.8, 0.1), "cloud.sun.fill"},
        TextRun{" Dublin", {}, Color::white(0.7), {}}},
       inlineSymbol, kInfinity, Color::white());

  TextOptions caption;
  caption.font = Font::system(13);
  caption.alignment = TextAlignment::center;
  caption.lineLimit = 2;
  line({TextRun{"素晴らしい天気♡ 😺\nMagical Weather", {}, {}, {}}}, caption, 200, Color::white());

  TextOptions squeezed;
  squeezed.font = Font::system(17, FontWeight::semibold);
  squeezed.lineLimit = 1;
  squeezed.minimumScaleFactor = 0.5;
  line({TextRun{"Sunbeams detected! CatNap time! Stretch in the warmth!", {}, {}, {}}}, squeezed, 220,
       Color::rgb(1, 0.85, 0.9));
  // The same sentence again without shrinking, so the golden shows shrinking and truncation one
  // above the other.
  squeezed.minimumScaleFactor = 1;
  line({TextRun{"Sunbeams detected! CatNap time! Stretch in the warmth!", {}, {}, {}}}, squeezed, 220,
       Color::rgb(1, 0.85, 0.9));

  const auto symbols = makeSymbolRenderer();
  // Symbols sit in 22-point boxes 28 apart; the last name, no.such, puts an unknown name into the
  // golden too.
  double left = 8;
  for (const char* name : {"sun.max.fill", "moon.stars.fill", "cloud.bolt.rain.fill", "location.fill",
                           "photo.badge.plus", "sun.max.trianglebadge.exclamationmark", "hourglass", "no.such"}) {
    symbols->draw(canvas.cairo(), name, Rect{Point{left, top}, Size{22, 22}}, Color::rgb(1, 0.75, 0.2));
    left += 28;
  }
  expectMatchesGolden(canvas, "text_sampler");
}

}  // namespace
}  // namespace purrcast::ui
