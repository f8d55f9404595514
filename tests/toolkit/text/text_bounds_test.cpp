// Hostile texts (thousands of line breaks, combining marks or joiners) used to be laid out whole,
// in time growing with the square of their length: seconds per widget. What is laid out must be
// bounded by what the frame can show, whatever the text holds.
#include <gtest/gtest.h>
#include <pango/pango.h>

#include <random>
#include <string>
#include <vector>

#include "toolkit/text/pango_text_engine.h"
#include "toolkit/text/text_layout.h"

namespace purrcast::ui {
namespace {

// Wraps a whole string as one run with every other run field at its default, so each measurement
// sees unstyled text.
std::vector<TextRun> plain(const std::string& text) { return {TextRun{text, {}, {}, {}}}; }

// Sets only font size, line limit and minimum scale; a line limit of 0 leaves the number of lines
// to the proposal's height, as the last frame below relies on.
TextOptions optionsWith(double size, int lineLimit, double minimumScaleFactor) {
  TextOptions options;
  options.font = Font::system(size);
  options.lineLimit = lineLimit;
  options.minimumScaleFactor = minimumScaleFactor;
  return options;
}

// Concatenates `times` copies of the unit; zero copies give an empty string.
std::string repeated(const std::string& unit, std::size_t times) {
  std::string text;
  for (std::size_t index = 0; index < times; ++index) text += unit;
  return text;
}

// The fixed pool mixes letters, spaces, breaks, marks, joiners and several scripts, and its last
// entry is a lone byte that is not a UTF-8 sequence, so the input itself is not valid UTF-8.
std::string randomMix(std::size_t count) {
  const std::vector<std::string> pool = {"a",      " ",          "\n",     "-",      "\u0301",
                                         "\u200D", "\u200B",     "\u0627", "\u0915", "\u094D",
                                         "\u3042", "\U0001F3FD", "\xFF"};
  // A fixed seed makes every run build the same text, so a failure can be reproduced.
  std::mt19937 random(11);
  std::string text;
  for (std::size_t index = 0; index < count; ++index) text += pool[random() % pool.size()];
  return text;
}

// The longest run of characters that advance nothing.
std::size_t longestInvisibleRun(const std::string& text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char* cursor = text.c_str(); *cursor != '\0'; cursor = g_utf8_next_char(cursor)) {
    const gunichar character = g_utf8_get_char(cursor);
    const GUnicodeType type = g_unichar_type(character);
    // A character counts as invisible if Pango gives it zero width or Unicode types it as a
    // nonspacing mark, enclosing mark or format character.
    const bool invisible = pango_is_zero_width(character) || type == G_UNICODE_NON_SPACING_MARK ||
                           type == G_UNICODE_ENCLOSING_MARK || type == G_UNICODE_FORMAT;
    // Any visible character resets the run: "a", three acutes, "b", two acutes gives a longest run
    // of 3.
    run = invisible ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

std::size_t paragraphCount(const std::string& text) {
  // Counts one plus each "\n" and each "\r" not followed by "\n", so "\r\n" counts once:
  // "a\r\nb\rc" gives 3, and a trailing break adds a paragraph.
  std::size_t count = 1;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '\n' || (text[index] == '\r' && (index + 1 == text.size() || text[index + 1] != '\n')))
      ++count;
  }
  return count;
}

TEST(TextBounds, WhatIsLaidOutIsBoundedByTheFrameNotByTheText) {
  struct Text {
    std::string name;
    std::string text;
  };
  // Seed 7 picks 3000 times among a break, a space and a combining acute, so breaks and marks are
  // scattered densely through the text.
  std::mt19937 random(7);
  std::string breaksSpacesAcutes;
  for (int index = 0; index < 3000; ++index)
    breaksSpacesAcutes += std::vector<std::string>{"\n", " ", "\u0301"}[random() % 3];
  const std::vector<Text> texts = {
      {"line breaks, spaces and combining acutes", breaksSpacesAcutes},
      {"twenty thousand joiners", repeated("\u200D", 20'000)},
      {"a letter under three thousand acutes", "a" + repeated("\u0301", 3000)},
      {"ten thousand zero-width spaces", repeated("\u200B", 10'000)},
      {"a random mix of scripts, marks and breaks", randomMix(10'000)},
      {"one long word", repeated("Llanfair", 2000)},
  };
  struct Frame {
    std::string name;
    TextOptions options;
    Size proposal;
    // An upper bound on paragraphs in the laid-out text; a frame with a line limit of 1 or 2 may
    // keep no more paragraphs than that.
    std::size_t maximumParagraphs;
  };
  const std::vector<Frame> frames = {
      {"one line", optionsWith(17, 1, 0.6), Size{150, kInfinity}, 1},
      {"one line of any width", optionsWith(13, 1, 1), Size{kInfinity, kInfinity}, 1},
      {"two lines", optionsWith(10, 2, 0.7), Size{120, kInfinity}, 2},
      {"as many lines as the height holds", optionsWith(12, 0, 1), Size{140, 60}, 11},
  };
  for (const Text& text : texts) {
    for (const Frame& frame : frames) {
      SCOPED_TRACE(text.name + " in " + frame.name);
      // resolveText cuts and lays out the text; visibleBound gives how many characters the same
      // frame can show, and the laid-out text may exceed it by at most one.
      const text::ResolvedText resolved = text::resolveText(plain(text.text), frame.options, frame.proposal);
      ASSERT_TRUE(resolved.text);
      const std::string& laidOut = resolved.text->text;
      const text::TextBound bound = text::visibleBound(plain(text.text), frame.options, frame.proposal);
      EXPECT_LE(resolved.text->characters, bound.characters + 1);
      // Fails if the layout keeps line breaks past what the frame can show.
      EXPECT_LE(paragraphCount(laidOut), frame.maximumParagraphs);
      EXPECT_LE(longestInvisibleRun(laidOut), text::kMaximumInvisibleRun);
      // Laid-out text must be valid UTF-8 even when the input, as in randomMix, is not.
      EXPECT_TRUE(g_utf8_validate(laidOut.data(), static_cast<gssize>(laidOut.size()), nullptr));
    }
  }
}

TEST(TextBounds, ALongTextIsLaidOutOnlyJustPastItsLastShownLine) {
  // Ordinary words: at the smallest scale two lines of 120 points show about forty characters.
  std::string words;
  while (words.size() < 10'000) words += "purr meow nap ";
  const text::ResolvedText resolved =
      text::resolveText(plain(words), optionsWith(10, 2, 0.7), Size{120, kInfinity});
  ASSERT_TRUE(resolved.text);
  // About ten thousand input characters must come down to fewer than 200 laid out, and the result
  // must still be marked truncated.
  EXPECT_LT(resolved.text->characters, 200u);
  EXPECT_TRUE(resolved.measurement.truncated);
}

TEST(TextBounds, WordsAfterAStackOfMarksStillShow) {
  // The marks past the first 32 are dropped, and do not count against what the frame shows.
  const std::string text = "Ki" + repeated("\u0301", 3000) + repeated("lkenny ", 50);
  // Measures through the engine directly: one line, 80 points wide, allowed to shrink to half; the
  // later words must still appear in the displayed text.
  const TextMeasurement measured = makePangoTextEngine()->measure(plain(text), optionsWith(12, 1, 0.5), Size{80, kInfinity});
  EXPECT_NE(measured.displayedText.find("lkenny"), std::string::npos) << measured.displayedText;
  EXPECT_TRUE(measured.truncated);
}

TEST(TextBounds, ALineLimitCountsLinesAcrossParagraphs) {
  // Pango limits lines per paragraph; a text view limits them in all.
  TextOptions options = optionsWith(15, 1, 1);
  const TextMeasurement oneLine =
      makePangoTextEngine()->measure(plain("Dublin"), options, Size{200, kInfinity});
  const TextMeasurement measured =
      makePangoTextEngine()->measure(plain("Dublin\nCork\nGalway"), options, Size{200, kInfinity});
  // Only the first paragraph shows, followed by the three-byte truncation mark, at the height of a
  // single line.
  EXPECT_EQ(measured.displayedText, "Dublin\xE2\x80\xA6");
  EXPECT_TRUE(measured.truncated);
  EXPECT_NEAR(measured.size.height, oneLine.size.height, 0.01);

  // A break that ends the text hides nothing.
  const TextMeasurement trailing =
      makePangoTextEngine()->measure(plain("Dublin\n"), options, Size{200, kInfinity});
  EXPECT_EQ(trailing.displayedText, "Dublin");
  EXPECT_FALSE(trailing.truncated);

  // Within the limit every paragraph shows.
  options.lineLimit = 2;
  const TextMeasurement both =
      makePangoTextEngine()->measure(plain("Dublin\nCork"), options, Size{200, kInfinity});
  EXPECT_FALSE(both.truncated);
  // With a limit of 2, two paragraphs take exactly twice one line's height and nothing is
  // truncated.
  EXPECT_NEAR(both.size.height, 2 * oneLine.size.height, 0.01);
}

TEST(TextBounds, HugeRunsAreReadOnlyAsFarAsTheyCanShow) {
  const std::string huge(5'000'000, 'x');
  const std::vector<TextRun> runs = {TextRun{huge, {}, {}, {}}, TextRun{"", {}, {}, "sun.max.fill"},
                                     TextRun{huge, {}, {}, {}}};
  // A budget of 100 takes the first 100 bytes of the first 5,000,000-byte run and drops the symbol
  // run and the second run entirely.
  const std::vector<TextRun> bounded = text::boundedRuns(runs, 100);
  ASSERT_EQ(bounded.size(), 1u);
  EXPECT_EQ(bounded[0].text.size(), 100u);
  // Stray continuation bytes count too: four bytes a character at most.
  EXPECT_LE(text::boundedRuns(plain(std::string(1'000'000, '\x80')), 100)[0].text.size(), 400u);
  // A budget of 0 returns all three runs rather than none.
  EXPECT_EQ(text::boundedRuns(runs, 0).size(), 3u);
}

}  // namespace
}  // namespace purrcast::ui
