// The layout audit's checks, its contrast measure and its allow-list, on small views laid out
// with the test text engine (block glyphs 0.6 em wide, lines 1.2 em tall).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/audit_allow_list.h"
#include "host/audit_checks.h"
#include "host/audit_contrast.h"
#include "host/host_options.h"
#include "toolkit/render.h"
#include "toolkit/testing/fakes.h"

namespace purrcast::host {
namespace {

using ui::Color;
using ui::View;

// Fake services supply the test text engine described above. Scale 2 draws two pixels per point.
ui::RenderRequest smallWidget() {
  ui::RenderRequest request;
  request.family = ui::WidgetFamily::systemSmall;
  request.services = ui::testing::fakeServices();
  request.scale = 2;
  return request;
}

// The background is passed when there is one, and the widget size lets the checks judge what lies
// outside the bounds.
std::vector<LayoutFinding> findings(const View& view, ui::RenderRequest request = smallWidget()) {
  const ui::WidgetLayout widget = ui::layoutWidget(view, request);
  return checkLayout(widget.content.root, widget.background ? &*widget.background : nullptr, widget.size);
}

// Findings are reduced to their check names in order, so each case compares the full list, and an
// extra finding fails it too.
std::vector<std::string> checksOf(const std::vector<LayoutFinding>& found) {
  std::vector<std::string> names;
  for (const auto& finding : found) names.emplace_back(name(finding.check));
  return names;
}

View text(const std::string& words, double size) { return ui::Text(words).font(size); }

// Widths follow from 0.6 em glyphs. "-38°" at 40 points is 4 × 24 = 96 points in a 60-point frame,
// so it is cut; at 12 points it is 28.8 and fits. "San Cristobal" at 12 is 93.6 wide. "DUBLIN" at
// 12 is 43.2 wide: squeezed into 25 it scales to about 0.58, which is near 6.9 points, below 7. In
// 40 it scales to about 0.93, which is flagged only beside a Spacer. Text designed at 6 points is
// not flagged, because only shrinking counts.
TEST(LayoutAudit, EachFaultIsFoundAndItsSoundTwinIsNot) {
  struct Case {
    const char* what;
    View view;
    std::vector<std::string> expected;
  } cases[] = {
      {"a reading cut short", text("-38°", 40).reading().lineLimit(1).frame(60, std::nullopt), {"reading-cut"}},
      {"a number in a cut sentence is a reading", text("Rain in 12 min", 12).lineLimit(1).frame(60, std::nullopt),
       {"reading-cut"}},
      {"a label cut short", text("San Cristobal", 12).lineLimit(1).frame(60, std::nullopt), {"text-cut"}},
      {"a reading that fits", text("-38°", 12).reading().lineLimit(1).frame(60, std::nullopt), {}},
      {"one line wrapped", text("Rain in twelve", 12).frame(60, std::nullopt), {"text-wrapped"}},
      {"two lines allowed", text("Rain in twelve", 12).lineLimit(2).frame(60, std::nullopt), {}},
      {"a line break of its own", text("雨\nRain", 12).frame(60, std::nullopt), {}},
      {"shrunk below 7 points", text("DUBLIN", 12).lineLimit(1).minimumScaleFactor(0.5).frame(25, std::nullopt),
       {"text-small"}},
      {"designed at 6 points", text("NOW", 6).lineLimit(1), {}},
      {"shrunk beside a spacer",
       ui::HStack({text("DUBLIN", 12).lineLimit(1).minimumScaleFactor(0.7).frame(40, std::nullopt), ui::Spacer()}),
       {"shrunk-with-room"}},
      {"shrunk with no room", ui::HStack({text("DUBLIN", 12).lineLimit(1).minimumScaleFactor(0.7).frame(40, std::nullopt)}),
       {}},
      {"texts on top of each other", ui::ZStack({text("AAAA", 12), text("BBBB", 12)}), {"text-overlap"}},
      {"lines close but clear of each other", ui::VStack({text("14°", 20), text("DUBLIN", 10)}, ui::HorizontalAlignment::center, -3),
       {}},
      {"moved past the edge", text("14°", 20).offset(100, 0), {"outside-bounds"}},
      {"moved past the edge but clipped", text("14°", 20).offset(100, 0).frame(40, 40).clipped(), {}},
      {"a missing picture", ui::Image("no-such-art").resizable().frame(20, 20), {"missing-image"}},
      {"a hidden cut text", text("San Cristobal", 12).lineLimit(1).frame(60, std::nullopt).hidden(), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checksOf(findings(c.view)), c.expected) << c.what;
  }
}

// With the real fonts: the scripts of the scenarios' place names have a font; one no font has is
// found, since it would be drawn as boxes.
TEST(LayoutAudit, ACharacterNoFontHasIsFound) {
  // Services are left unset here, unlike in smallWidget.
  ui::RenderRequest request;
  request.family = ui::WidgetFamily::systemSmall;
  request.scale = 2;
  const struct {
    const char* what;
    const char* place;
    std::vector<std::string> expected;
  } cases[] = {
      {"Latin with accents", "Zürich, Genève", {}},
      {"CJK", "東京都渋谷区", {}},
      {"Arabic", "القاهرة، مصر", {}},
      {"Hebrew", "תל אביב-יפו", {}},
      {"Ethiopic, which no font here has", "አዲስ አበባ", {"no-font"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(checksOf(findings(text(c.place, 12), request)), c.expected) << c.what;
  }
}

// "HERMES" at 12 points is 43.2 wide and fits, so the cut reading is the only finding.
TEST(LayoutAudit, FindingsNameTheNodeTheTextAndWhatIsWrong) {
  const View view = ui::VStack({text("HERMES", 12), text("-38°", 40).lineLimit(1).reading().frame(60, std::nullopt)});
  const auto found = findings(view);
  ASSERT_EQ(found.size(), 1u);
  // The path counts the frame as child 1 of the stack, and lists each wrapping modifier as its own
  // step.
  EXPECT_EQ(found[0].path, "VStack/frame[1]/environment/Text");
  // 60 points holds 2.5 glyphs of 24 points, so one character is kept and an ellipsis follows.
  EXPECT_EQ(found[0].text, "-…");
  EXPECT_EQ(found[0].detail, "\"-38°\" drawn as \"-…\"");
  EXPECT_GT(found[0].frame.size.width, 0);
}

// ViewThatFits takes the first child that fits horizontally. Under maxWidth 50 the 80-wide child
// does not fit, so the 40 × 20 one is drawn beside a Spacer that could have given way.
TEST(LayoutAudit, AReadoutDrawnSmallerThanItsDesignBesideRoomIsFound) {
  // A readout that steps down to fit: 40 points tall by design, 20 drawn.
  const View readout = ui::ViewThatFits({ui::ColorView(Color::black()).frame(80, 40), ui::ColorView(Color::black()).frame(40, 20)},
                                        ui::Axes::horizontal)
                           .designSize({80, 40});
  const View squeezed = ui::HStack({readout.frame(ui::FlexibleFrame{.maxWidth = 50}), ui::Spacer()});
  EXPECT_EQ(checksOf(findings(squeezed)), std::vector<std::string>{"shrunk-with-room"});
  // Given the room first, it draws at its design size.
  EXPECT_EQ(checksOf(findings(ui::HStack({readout.layoutPriority(1), ui::Spacer()}))), std::vector<std::string>{});
}

// In the background, the missing image is reported but the text offset 200 points out is not
// reported as outside the bounds.
TEST(LayoutAudit, MissingBackgroundPicturesCountButBackgroundTextsDoNot) {
  const View view = text("14°", 20).containerBackground(ui::ZStack({ui::Image("no-such-backdrop").resizable(),
                                                                     text("WATERMARK", 40).offset(200, 0)}));
  EXPECT_EQ(checksOf(findings(view)), std::vector<std::string>{"missing-image"});
}

// Each case draws ink text over a paper colour and gives bounds for the measured ratio, not an
// exact value, since the measure works from rendered pixels.
TEST(LayoutAudit, ContrastIsMeasuredAgainstWhatLiesBeneath) {
  struct Case {
    Color ink;
    Color paper;
    double size;
    double low, high;
  } cases[] = {
      {Color::black(), Color::white(), 24, 18, 21.01},
      {Color::white(), Color::white(), 24, 1, 1.05},
      {Color::white(0.9), Color::rgb(1.0, 0.8, 0.5), 24, 1.1, 1.6},
      {Color::white(), Color::black(0.62), 24, 3, 21.01},
      // Small text covers few pixels fully at one pixel a point; it is measured as if it did.
      {Color::white(), Color::black(), 5.5, 18, 21.01},
      {Color::white(0.55), Color::black(), 5.5, 5, 9},
  };
  for (const auto& c : cases) {
    const View view = ui::ZStack({ui::ColorView(c.paper), text("Contrast", c.size).foregroundColor(c.ink)});
    ui::RenderRequest request = smallWidget();
    const ui::WidgetLayout widget = ui::layoutWidget(view, request);
    const auto texts = visibleTexts(widget.content.root);
    ASSERT_EQ(texts.size(), 1u);
    // One ratio comes back for each visible text, in the order visibleTexts gives them.
    const auto ratios = measureTextContrast(widget, request, texts, 1);
    EXPECT_GE(ratios[0], c.low) << c.size;
    EXPECT_LE(ratios[0], c.high) << c.size;
  }
}

// Luminances 1 and 0 give (1 + 0.05) / (0 + 0.05) = 21 in either order, since the lighter one is
// taken as the numerator. Equal luminances give 1.
TEST(LayoutAudit, ContrastRatioFollowsTheUsualFormula) {
  EXPECT_DOUBLE_EQ(contrastRatio(1, 0), 21);
  EXPECT_DOUBLE_EQ(contrastRatio(0, 1), 21);
  EXPECT_DOUBLE_EQ(contrastRatio(0.2, 0.2), 1);
}

// Each field an entry gives is a glob pattern, and an array matches if any of its patterns does.
// Fields an entry leaves out match anything. scenario "demo" is in neither list, so nothing
// accepts it, and no entry names text-small.
TEST(AuditAllowList, EntriesMatchEveryFieldTheyGiveByPattern) {
  const AllowList list = AllowList::parse(R"([
    {"check": "reading-cut", "kind": "Super*", "scenario": ["polar-night", "snow"], "reason": "pending"},
    {"check": "text-cut", "reason": "labels give way"}
  ])",
                                          "test.json");
  const AllowListFields cut{{"check", "reading-cut"}, {"kind", "SuperCuteDisplayWidget"}, {"scenario", "snow"}};
  ASSERT_NE(list.accepting(cut), nullptr);
  EXPECT_EQ(list.accepting(cut)->reason, "pending");
  EXPECT_EQ(list.accepting({{"check", "reading-cut"}, {"kind", "SuperCuteDisplayWidget"}, {"scenario", "demo"}}), nullptr);
  EXPECT_EQ(list.accepting({{"check", "text-cut"}, {"kind", "anything"}})->reason, "labels give way");
  EXPECT_EQ(list.accepting({{"check", "text-small"}}), nullptr);
}

// The documents are, in turn: a missing reason, a blank reason, an unknown field, a non-string
// check, an object instead of an array, and malformed JSON. ADD_FAILURE is reached only if parse
// returns.
TEST(AuditAllowList, AnEntryWithoutAReasonOrWithAnUnknownFieldIsRefused) {
  const char* documents[] = {
      R"([{"check": "text-cut"}])",
      R"([{"check": "text-cut", "reason": "  "}])",
      R"([{"check": "text-cut", "reason": "why", "kinds": "HermesWidget"}])",
      R"([{"check": 3, "reason": "why"}])",
      R"({"check": "text-cut", "reason": "why"})",
      R"([{"check": "text-cut", "reason": "why"})",
  };
  for (const char* document : documents) {
    try {
      AllowList::parse(document, "bad.json");
      ADD_FAILURE() << document;
    } catch (const CommandError& error) {
      // A refusal is a usage error, and its message names the file that was read.
      EXPECT_EQ(error.exitCode(), kUsage);
      EXPECT_NE(std::string(error.what()).find("bad.json"), std::string::npos) << error.what();
    }
  }
}

// "*" matches any run of characters, including none, and "?" matches exactly one. The pattern must
// cover the whole text, so "snow" does not match "snowy", and an empty pattern matches only empty
// text.
TEST(AuditAllowList, GlobPatterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"*", "", true},          {"*", "anything", true},        {"Super*", "SuperCute", true},
      {"Super*", "ASuper", false}, {"*/Text[1]", "VStack/Text[1]", true}, {"*/Text[1]", "VStack/Text[2]", false},
      {"sn?w", "snow", true},   {"snow", "snowy", false},       {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false}, {"", "", true},               {"", "x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(globMatches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

}  // namespace
}  // namespace purrcast::host
