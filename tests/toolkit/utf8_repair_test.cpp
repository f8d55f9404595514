// Text that is not UTF-8 in what the toolkit writes out: repaired exactly as the drawing (GLib)
// repairs it, so the laid-out tree can always be written and shows the drawn text.
#include "toolkit/utf8_repair.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "toolkit/render.h"
#include "toolkit/testing/fakes.h"
#include "toolkit/view.h"

namespace purrcast::ui {
namespace {

std::string repairedByGlib(const std::string& text) {
  gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(repaired);
  g_free(repaired);
  return result;
}

TEST(Utf8Repair, ReplacesEachInvalidByteAsGlibDoes) {
  const std::string cases[] = {
      "Dublin", "caf\xC3\xA9 \xE2\x98\x94 \xF0\x9F\x90\x88",  // valid: unchanged
      "Dub\xFFlin",                                            // a stray byte
      "a\xE2\x82x", "a\xE2\x82",                               // a cut sequence, inside and at the end
      "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",         // overlong, surrogate, beyond U+10FFFF
      std::string("a\0b", 3),                                  // NUL
  };
  for (const std::string& text : cases) EXPECT_EQ(repairedUtf8(text), repairedByGlib(text)) << text;
  // Random bytes, biased toward the bytes that begin and continue sequences.
  std::mt19937 random(3);
  const unsigned char alphabet[] = {'a', 0x00, 0x7F, 0x80, 0xBF, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int index = 0; index < length; ++index) {
      text += static_cast<char>(random() % 3 == 0 ? random() % 256 : alphabet[random() % sizeof alphabet]);
    }
    ASSERT_EQ(repairedUtf8(text), repairedByGlib(text)) << ::testing::PrintToString(text);
  }
}

TEST(Utf8Repair, TreeOfTextThatIsNotUtf8IsWritten) {
  RenderRequest request;
  request.family = WidgetFamily::systemSmall;
  request.services = testing::fakeServices();
  const View view = Text("Dub\xFFlin").accessibilityLabel("City: Dub\xFFlin");
  std::ostringstream out;
  const RenderResult result = renderToFile(view, request, OutputFormat::tree, out);
  ASSERT_TRUE(result.ok) << result.error;
  const std::string tree = nlohmann::json::parse(out.str()).dump();  // strict: throws on invalid UTF-8
  EXPECT_NE(tree.find("\"source\":\"Dub\xEF\xBF\xBDlin\""), std::string::npos) << tree;
  EXPECT_NE(tree.find("City: Dub\xEF\xBF\xBDlin"), std::string::npos) << tree;
}

}  // namespace
}  // namespace purrcast::ui
