/*
 * Exercises the Pango-backed engine through its two calls: measure turns runs, options and a
 * proposed size into a size, baselines, a scale, a truncation flag and the string actually shown,
 * and draw renders the same runs into a Cairo context at a given frame. Most tests measure first,
 * then draw into a pixel_probe Canvas at the measured size and bound or count the drawn pixels.
 * The checks cover shrinking before truncating, line limits, cutting text that far overflows
 * without changing what shows, stable remeasurement, font features, inline symbols, malformed or
 * cluster-heavy input and measuring from several threads at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "pixel_probe.h"
#include "toolkit/text/pango_text_engine.h"

namespace purrcast::ui {
namespace {

using testing::Canvas;
using testing::Pixel;

// Infinite in both axes, so a measurement against it gives the text's natural single-line size.
constexpr Size kUnlimited{kInfinity, kInfinity};
const std::string kSentence = "The quick brown fox jumps over the lazy dog";

std::vector<TextRun> plain(const std::string& text) { return {TextRun{text, {}, {}, {}}}; }

TextOptions optionsWith(Font font, int lineLimit = 0, double minimumScaleFactor = 1) {
  TextOptions options;
  options.font = font;
  options.lineLimit = lineLimit;
  options.minimumScaleFactor = minimumScaleFactor;
  return options;
}

// Hands back the engine from makePangoTextEngine by reference, so every test reads as
// engine().measure or engine().draw.
const TextEngine& engine() { return *makePangoTextEngine(); }

// The unconstrained width, used as the base for proportional proposals such as 0.8 or 0.3 of it.
double idealWidth(const std::string& text, const TextOptions& options) {
  return engine().measure(plain(text), options, kUnlimited).size.width;
}

// Pixels with alpha above 40 count as drawn, so faint antialiased fringes are ignored.
bool isInk(const Pixel& pixel) { return pixel.alpha > 40; }

TEST(PangoTextEngine, IdealSizeIsOneLineOfTheFontsHeight) {
  const TextMeasurement measured = engine().measure(plain("Hello"), optionsWith(Font::system(17)), kUnlimited);
  EXPECT_GT(measured.size.width, 30);
  EXPECT_LT(measured.size.width, 60);
  // One line is about 1.21 times the size, roughly 20.6 for 17 points, within a point.
  EXPECT_NEAR(measured.size.height, 17 * 1.21, 1.0);  // Inter's ascent plus descent
  EXPECT_GT(measured.firstBaseline, 0.7 * 17);
  // A single line has one baseline, so first and last coincide.
  EXPECT_EQ(measured.firstBaseline, measured.lastBaseline);
  EXPECT_EQ(measured.scale, 1);
  EXPECT_FALSE(measured.truncated);
  EXPECT_EQ(measured.displayedText, "Hello");
}

TEST(PangoTextEngine, EmptyTextTakesNoSpace) {
  const TextMeasurement measured = engine().measure(plain(""), optionsWith(Font::system(17)), kUnlimited);
  EXPECT_EQ(measured.size, (Size{0, 0}));
  // An empty string and no runs at all both measure as zero.
  EXPECT_EQ(engine().measure({}, optionsWith(Font::system(17)), kUnlimited).size, (Size{0, 0}));
}

TEST(PangoTextEngine, ShrinksBeforeTruncating) {
  // One line, shrinkable to half: at 80 % of the ideal width the scale lands between 0.76 and 0.81
  // with nothing cut; at 30 % the scale stops at the 0.5 minimum and the text is truncated.
  const TextOptions options = optionsWith(Font::system(17), 1, 0.5);
  const double ideal = idealWidth(kSentence, options);

  // Fits at 80 %: shrinks to about that and shows every character.
  const TextMeasurement shrunk = engine().measure(plain(kSentence), options, Size{ideal * 0.8, kInfinity});
  EXPECT_FALSE(shrunk.truncated);
  EXPECT_EQ(shrunk.displayedText, kSentence);
  EXPECT_LE(shrunk.size.width, ideal * 0.8 + 0.01);
  EXPECT_GT(shrunk.scale, 0.76);
  EXPECT_LT(shrunk.scale, 0.81);

  // Does not fit even at the minimum: truncated at the minimum scale.
  const TextMeasurement truncated = engine().measure(plain(kSentence), options, Size{ideal * 0.3, kInfinity});
  EXPECT_TRUE(truncated.truncated);
  EXPECT_DOUBLE_EQ(truncated.scale, 0.5);
  EXPECT_LE(truncated.size.width, ideal * 0.3 + 0.01);
  ASSERT_GE(truncated.displayedText.size(), 3u);
  // The last three bytes must be the truncation mark.
  EXPECT_EQ(truncated.displayedText.substr(truncated.displayedText.size() - 3), "\xE2\x80\xA6");
  // rfind at position 0 returns 0 only when the shown text without its mark is a prefix of the
  // sentence.
  EXPECT_EQ(kSentence.rfind(truncated.displayedText.substr(0, truncated.displayedText.size() - 3), 0), 0u);
}

TEST(PangoTextEngine, WithoutMinimumScaleTruncatesAtFullSize) {
  // The default minimum scale of 1 forbids shrinking, so overflow goes straight to truncation at
  // full size.
  const TextOptions options = optionsWith(Font::system(17), 1);
  const TextMeasurement measured = engine().measure(plain(kSentence), options, Size{120, kInfinity});
  EXPECT_TRUE(measured.truncated);
  EXPECT_EQ(measured.scale, 1);
  EXPECT_LE(measured.size.width, 120.01);
}

struct LineLimitCase {
  // 0 means no line limit; proposedHeight, if finite, also caps the lines.
  int lineLimit;
  double proposedHeight;
  int expectedLines;
  bool expectedTruncated;
};

class LineLimits : public ::testing::TestWithParam<LineLimitCase> {};

TEST_P(LineLimits, KeepAtMostTheAllowedLines) {
  const LineLimitCase& testCase = GetParam();
  const TextOptions options = optionsWith(Font::system(17), testCase.lineLimit);
  // Line height is measured from a single letter under the same options, so expected heights are
  // whole multiples of it.
  const double lineHeight = engine().measure(plain("A"), options, kUnlimited).size.height;
  const TextMeasurement measured =
      engine().measure(plain(kSentence), options, Size{110, testCase.proposedHeight});
  EXPECT_NEAR(measured.size.height, lineHeight * testCase.expectedLines, 0.5);
  EXPECT_EQ(measured.truncated, testCase.expectedTruncated);
  EXPECT_LE(measured.size.width, 110.01);
}

// At 110 points wide the sentence wraps to four lines; a limit of 9 leaves all four, while 45
// points of height holds two lines of about 20.6 each.
INSTANTIATE_TEST_SUITE_P(PangoTextEngine, LineLimits,
                         ::testing::Values(LineLimitCase{0, kInfinity, 4, false},  // wraps freely
                                           LineLimitCase{1, kInfinity, 1, true},
                                           LineLimitCase{2, kInfinity, 2, true},
                                           LineLimitCase{9, kInfinity, 4, false},
                                           LineLimitCase{0, 45, 2, true},  // the height allows two lines
                                           LineLimitCase{0, 5, 1, true}));  // at least one line shows

// Text far beyond what a proposal can show is cut before layout; what shows must not change.
// Each case's long text is a repeat of its short one, which already overflows the proposal.
TEST(PangoTextEngine, TextFarBeyondTheProposalShowsAsItsOverflowingStartDoes) {
  struct Case {
    std::string name;
    std::string unit;
    TextOptions options;
    Size proposal;
  };
  // Eight copies of the sentence, each followed by a space.
  std::string spaced;
  for (int i = 0; i < 8; ++i) spaced += kSentence + " ";
  const std::vector<Case> cases{
      {"one long word, one line", "Llanfair", optionsWith(Font::system(13), 1, 0.7), Size{100, kInfinity}},
      {"one long word, lines by height", "Llanfair", optionsWith(Font::system(11)), Size{140, 60}},
      {"sentences, two lines, shrinking", spaced, optionsWith(Font::system(17), 2, 0.5), Size{120, kInfinity}},
      {"combining marks", "e\u0301\u0301\u0301", optionsWith(Font::system(15), 1), Size{80, kInfinity}},
      {"right to left", "\u05E9\u05DC\u05D5\u05DD ", optionsWith(Font::system(15), 2), Size{90, kInfinity}},
  };
  for (const Case& test : cases) {
    std::string shortText, longText;
    // The short text is 40 units; the long one adds units until it reaches 10,000 bytes, e.g. 1250
    // copies of the 8-byte "Llanfair".
    for (int i = 0; i < 40; ++i) shortText += test.unit;
    while (longText.size() < 10'000) longText += test.unit;
    const TextMeasurement shorter = engine().measure(plain(shortText), test.options, test.proposal);
    const TextMeasurement longer = engine().measure(plain(longText), test.options, test.proposal);
    EXPECT_TRUE(shorter.truncated) << test.name << ": the short text should already overflow";
    EXPECT_TRUE(longer.truncated) << test.name;
    // Every observable result must match, so cutting the long text before layout is invisible to
    // callers.
    EXPECT_EQ(longer.displayedText, shorter.displayedText) << test.name;
    EXPECT_NEAR(longer.size.width, shorter.size.width, 0.01) << test.name;
    EXPECT_NEAR(longer.size.height, shorter.size.height, 0.01) << test.name;
    EXPECT_EQ(longer.scale, shorter.scale) << test.name;
  }
}

TEST(PangoTextEngine, RemeasuringAtTheMeasuredSizeGivesTheSameResult) {
  struct Case {
    std::string text;
    TextOptions options;
    Size proposal;
  };
  TextOptions centred = optionsWith(Font::system(15), 3);
  centred.alignment = TextAlignment::center;
  TextOptions tight = optionsWith(Font::system(9), 1, 0.7);
  tight.tightening = true;
  TextOptions tracked = optionsWith(Font::system(10, FontWeight::regular, FontDesign::monospaced), 1);
  tracked.tracking = 1.5;
  // Cases cover free wrapping, fitting without and with shrinking, two lines, centring under a
  // height limit, tightening, and tracking both unconstrained and constrained.
  const std::vector<Case> cases{
      {kSentence, optionsWith(Font::system(17)), Size{100, kInfinity}},
      {kSentence, optionsWith(Font::system(17), 1, 0.6), Size{200, kInfinity}},
      {kSentence, optionsWith(Font::system(17), 1, 0.6), Size{90, kInfinity}},
      {kSentence, optionsWith(Font::system(17), 2), Size{100, kInfinity}},
      {kSentence, centred, Size{130, 60}},
      {"from 3pm · 21°", tight, Size{50, kInfinity}},
      {"RAIN IN 12 MIN", tracked, kUnlimited},
      {"RAIN IN 12 MIN", tracked, Size{60, kInfinity}},
  };
  for (const Case& testCase : cases) {
    const TextMeasurement first = engine().measure(plain(testCase.text), testCase.options, testCase.proposal);
    // The first result's size is fed back as the proposal; size, scale, shown text and truncation
    // must all stay the same.
    const TextMeasurement again = engine().measure(plain(testCase.text), testCase.options, first.size);
    EXPECT_EQ(again.size, first.size) << testCase.text;
    EXPECT_EQ(again.scale, first.scale) << testCase.text;
    EXPECT_EQ(again.displayedText, first.displayedText) << testCase.text;
    EXPECT_EQ(again.truncated, first.truncated) << testCase.text;
  }
}

TEST(PangoTextEngine, DrawingFillsTheMeasuredFrame) {
  struct Case {
    std::string text;
    TextOptions options;
    Size proposal;
  };
  TextOptions centred = optionsWith(Font::system(15), 3);
  centred.alignment = TextAlignment::center;
  const std::vector<Case> cases{
      {"Hello world", optionsWith(Font::system(17)), kUnlimited},
      {kSentence, optionsWith(Font::system(17), 1, 0.5), Size{150, kInfinity}},
      {kSentence, optionsWith(Font::system(17), 1), Size{120, kInfinity}},
      {kSentence, centred, Size{130, kInfinity}},
  };
  for (const Case& testCase : cases) {
    const TextMeasurement measured = engine().measure(plain(testCase.text), testCase.options, testCase.proposal);
    // The frame sits 10 points in from each edge of a canvas 20 points larger, so ink spilling
    // past the frame would still land on the canvas.
    const Rect frame{Point{10, 10}, measured.size};
    Canvas canvas(Size{measured.size.width + 20, measured.size.height + 20}, 3);
    engine().draw(canvas.cairo(), frame, plain(testCase.text), testCase.options, Color::black());
    const Rect ink = canvas.inkBounds();
    ASSERT_GT(ink.size.width, 0) << testCase.text;
    // Glyph ink stays inside the frame (side bearings allow a sliver) and spans most of it.
    EXPECT_GE(ink.minX(), frame.minX() - 1) << testCase.text;
    EXPECT_LE(ink.maxX(), frame.maxX() + 1) << testCase.text;
    EXPECT_GE(ink.minY(), frame.minY() - 1) << testCase.text;
    EXPECT_LE(ink.maxY(), frame.maxY() + 1) << testCase.text;
    // Ink must span over 85 % of the frame's width and over half its height, so the measured size
    // is not much larger than what draws.
    EXPECT_GT(ink.size.width, frame.size.width * 0.85) << testCase.text;
    EXPECT_GT(ink.size.height, frame.size.height * 0.5) << testCase.text;
  }
}

TEST(PangoTextEngine, JapaneseAndEmojiDraw) {
  const TextOptions options = optionsWith(Font::system(20));
  // Each text is drawn in white and must leave over 100 ink pixels and measure under 40 points
  // high at 20.
  for (const std::string& text : {std::string("素晴らしい天気"), std::string("にゃん"), std::string("\xF0\x9F\x98\xBA")}) {
    const TextMeasurement measured = engine().measure(plain(text), options, kUnlimited);
    EXPECT_GT(measured.size.width, 15) << text;
    EXPECT_LT(measured.size.height, 40) << text;  // colour emoji are scaled to the font size
    Canvas canvas(Size{measured.size.width + 10, measured.size.height + 10}, 2);
    engine().draw(canvas.cairo(), Rect{Point{5, 5}, measured.size}, plain(text), options, Color::white());
    EXPECT_GT(canvas.count(isInk), 100) << text;
  }
  // The cat face keeps its own colours rather than the text colour.
  const TextMeasurement measured = engine().measure(plain("\xF0\x9F\x98\xBA"), options, kUnlimited);
  Canvas canvas(Size{measured.size.width, measured.size.height}, 2);
  engine().draw(canvas.cairo(), Rect{Point{0, 0}, measured.size}, plain("\xF0\x9F\x98\xBA"), options, Color::white());
  // Bright red with low blue cannot come from white text, whose blue is full, so these pixels come
  // from the glyph's own colours.
  EXPECT_GT(canvas.count([](const Pixel& pixel) { return pixel.alpha > 200 && pixel.red > 200 && pixel.blue < 100; }),
            50);
}

TEST(PangoTextEngine, TrackingWidensByAboutTrackingPerCharacter) {
  const std::string text = "RAIN 40%";
  // All eight characters are ASCII, so the byte count equals the character count.
  const int characters = static_cast<int>(text.size());
  TextOptions options = optionsWith(Font::system(10, FontWeight::regular, FontDesign::monospaced));
  const double untracked = idealWidth(text, options);
  options.tracking = 1.5;
  const double tracked = idealWidth(text, options);
  // The width gain must lie between 1.5 per gap minus 0.3 and 1.5 per character plus 0.3: 10.2 to
  // 12.3 points for eight characters.
  EXPECT_GE(tracked - untracked, 1.5 * (characters - 1) - 0.3);
  EXPECT_LE(tracked - untracked, 1.5 * characters + 0.3);
}

TEST(PangoTextEngine, MonospacedDigitsGiveEqualWidths) {
  Font font = Font::system(16);
  // Proportional digits make "111" and "888" differ by over a point; monospaced digits bring them,
  // and mixed times with colons, within 0.01.
  EXPECT_GT(std::abs(idealWidth("111", optionsWith(font)) - idealWidth("888", optionsWith(font))), 1);
  font.monospacedDigits = true;
  EXPECT_NEAR(idealWidth("111", optionsWith(font)), idealWidth("888", optionsWith(font)), 0.01);
  EXPECT_NEAR(idealWidth("10:11", optionsWith(font)), idealWidth("58:08", optionsWith(font)), 0.01);
}

TEST(PangoTextEngine, MonospacedDesignAndWeightsChangeTheFace) {
  const double regular = idealWidth("Weather", optionsWith(Font::system(17)));
  // Black must be over a point wider than regular; ultra-light must be narrower.
  EXPECT_GT(idealWidth("Weather", optionsWith(Font::system(17, FontWeight::black))), regular + 1);
  EXPECT_LT(idealWidth("Weather", optionsWith(Font::system(17, FontWeight::ultraLight))), regular);
  // Every character of the monospaced design has one advance.
  const Font mono = Font::system(10, FontWeight::regular, FontDesign::monospaced);
  EXPECT_NEAR(idealWidth("iiii", optionsWith(mono)), idealWidth("WWWW", optionsWith(mono)), 0.01);
}

TEST(PangoTextEngine, TextStylesHaveTheSystemSizes) {
  // Point sizes per style; headline shares body's 17 and differs only in its semibold weight.
  const std::vector<std::pair<TextStyle, double>> sizes{
      {TextStyle::caption2, 11}, {TextStyle::caption, 12},  {TextStyle::footnote, 13}, {TextStyle::subheadline, 15},
      {TextStyle::body, 17},     {TextStyle::headline, 17}, {TextStyle::title3, 20},   {TextStyle::title2, 22},
      {TextStyle::title, 28},    {TextStyle::largeTitle, 34}};
  for (const auto& [style, size] : sizes) EXPECT_EQ(Font::textStyle(style).size, size);
  EXPECT_EQ(Font::textStyle(TextStyle::headline).weight, FontWeight::semibold);
  EXPECT_EQ(Font::textStyle(TextStyle::body).weight, FontWeight::regular);
}

TEST(PangoTextEngine, RunsDrawInTheirOwnColours) {
  // The first run carries its own red; the second has only a bold 20-point font, so it takes the
  // blue given to draw.
  const std::vector<TextRun> runs{TextRun{"AAAA", {}, Color::rgb(1, 0, 0), {}},
                                  TextRun{"BBBB", Font::system(20, FontWeight::bold), {}, {}}};
  const TextOptions options = optionsWith(Font::system(20));
  const TextMeasurement measured = engine().measure(runs, options, kUnlimited);
  Canvas canvas(measured.size, 2);
  engine().draw(canvas.cairo(), Rect{Point{}, measured.size}, runs, options, Color::rgb(0, 0, 1));
  const auto red = [](const Pixel& pixel) { return pixel.alpha > 200 && pixel.red > 200 && pixel.blue < 50; };
  const auto blue = [](const Pixel& pixel) { return pixel.alpha > 200 && pixel.blue > 200 && pixel.red < 50; };
  EXPECT_GT(canvas.count(red), 100);
  EXPECT_GT(canvas.count(blue), 100);
  // Red on the leading half only.
  for (int y = 0; y < cairo_image_surface_get_height(canvas.surface()); ++y) {
    // Scans the rightmost two fifths of the canvas, from x = 60 on a 100-pixel-wide one, and fails
    // on any red pixel there.
    for (int x = cairo_image_surface_get_width(canvas.surface()) * 3 / 5; x < cairo_image_surface_get_width(canvas.surface()); ++x) {
      ASSERT_FALSE(red(canvas.pixel(x, y)));
    }
  }
}

TEST(PangoTextEngine, InlineSymbolTakesAFontSizedBoxAndDrawsInItsRunsColour) {
  const Font font = Font::system(10, FontWeight::regular, FontDesign::monospaced);
  const TextOptions options = optionsWith(font);
  // The symbol run has empty text, its own green and a symbol name; the rest draw white.
  const std::vector<TextRun> withSymbol{TextRun{"21° ", {}, {}, {}}, TextRun{"", {}, Color::rgb(0, 1, 0), "sun.max.fill"},
                                        TextRun{" Dublin", {}, {}, {}}};
  const std::vector<TextRun> without{TextRun{"21° ", {}, {}, {}}, TextRun{" Dublin", {}, {}, {}}};
  const TextMeasurement measured = engine().measure(withSymbol, options, kUnlimited);
  // The symbol adds a box as wide as the 10-point font, within 0.05.
  EXPECT_NEAR(measured.size.width - engine().measure(without, options, kUnlimited).size.width, 10, 0.05);
  Canvas canvas(measured.size, 3);
  engine().draw(canvas.cairo(), Rect{Point{}, measured.size}, withSymbol, options, Color::white());
  // Bright green with little red excludes the white text, so these pixels are the symbol's.
  EXPECT_GT(canvas.count([](const Pixel& pixel) { return pixel.alpha > 200 && pixel.green > 200 && pixel.red < 50; }),
            80);
}

TEST(PangoTextEngine, InvalidUtf8IsRepairedNotFatal) {
  const TextMeasurement measured =
      engine().measure(plain(std::string("ab\xFF\xFE" "cd")), optionsWith(Font::system(12)), kUnlimited);
  EXPECT_GT(measured.size.width, 0);
}

// Texts where Pango itself would allow a line break inside a character cluster; laid out narrower
// than a cluster, each used to abort the process inside Pango.
TEST(PangoTextEngine, NarrowLinesNeverBreakInsideACharacterCluster) {
  // Each text is measured and drawn at widths from 0 to 20 with a proportional and a monospaced
  // font; shown text must never be empty and the size must be finite.
  const std::vector<std::string> texts = {
      "\u0627e \u0328\u0627",                          // a combining mark after a space, between scripts
      "  \u094D\u200D\u0627\u200F",                    // a virama after spaces, a joiner, a mark
      "\t\u200E\u0301e\u0915\u0645 \u200D\u0915",     // a mark after a direction mark after a tab
      "-\u200C\U0001F3FD\u093E",                         // one cluster of four scripts' characters
      "\uFF9E\u200C\u2010\u093E\U0001F3FD",             // a breaking hyphen inside a cluster
      "0\u0645\u0631\uFFFD\uFFFD\u0628\u0627e\u0301 \u0328\u0627 e\uFFFD",  // as found by fuzzing
  };
  const std::vector<Font> fonts = {Font::system(17), Font::system(17, FontWeight::semibold, FontDesign::monospaced)};
  for (const std::string& text : texts) {
    for (const Font& font : fonts) {
      for (const double width : {0.0, 3.0, 8.0, 20.0}) {
        SCOPED_TRACE(text + " at width " + std::to_string(width));
        const TextOptions options = optionsWith(font);
        const TextMeasurement measured = engine().measure(plain(text), options, Size{width, kInfinity});
        EXPECT_FALSE(measured.displayedText.empty());
        EXPECT_TRUE(std::isfinite(measured.size.width) && std::isfinite(measured.size.height));
        // The canvas is at least 1 by 1, since the measured size may be zero in one axis.
        Canvas canvas(Size{std::max(measured.size.width, 1.0), std::max(measured.size.height, 1.0)}, 1);
        engine().draw(canvas.cairo(), Rect{Point{}, measured.size}, plain(text), options, Color::white());
      }
    }
  }
}

TEST(PangoTextEngine, MeasuresAlikeFromManyThreads) {
  const TextOptions options = optionsWith(Font::system(13), 2, 0.7);
  // The single-threaded result that every thread's final measurement must match.
  const TextMeasurement expected = engine().measure(plain(kSentence), options, Size{90, kInfinity});
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes only its own slot and the vector never
  // reallocates while they run.
  std::vector<TextMeasurement> results(4);
  for (int index = 0; index < 4; ++index) {
    // Captures options, expected and results by reference and index by value; each thread then
    // draws and measures again at 90.
    threads.emplace_back([&, index] {
      for (int round = 0; round < 20; ++round) {
        // Proposals vary so that most measurements miss the cache.
        engine().measure(plain(kSentence), options, Size{60.0 + round + index * 0.25, kInfinity});
      }
      Canvas canvas(Size{100, 40}, 2);
      engine().draw(canvas.cairo(), Rect{Point{}, expected.size}, plain(kSentence), options, Color::black());
      results[static_cast<std::size_t>(index)] = engine().measure(plain(kSentence), options, Size{90, kInfinity});
    });
  }
  // Joins every thread before reading results, so all writes are complete.
  for (std::thread& thread : threads) thread.join();
  for (const TextMeasurement& result : results) {
    EXPECT_EQ(result.size, expected.size);
    EXPECT_EQ(result.displayedText, expected.displayedText);
  }
}

}  // namespace
}  // namespace purrcast::ui
