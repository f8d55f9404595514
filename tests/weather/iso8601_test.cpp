#include <gtest/gtest.h>

#include "weather/iso8601.h"

namespace purrcast::weather {
namespace {

TEST(Iso8601, AcceptsTheServiceForms) {
  EXPECT_EQ(parseIso8601("1970-01-01T00:00:00Z"), 0.0);
  EXPECT_EQ(parseIso8601("2023-11-14T22:13:20Z"), 1'700'000'000.0);
  EXPECT_EQ(parseIso8601("2023-11-14T23:13:20+01:00"), 1'700'000'000.0);
  EXPECT_EQ(parseIso8601("2023-11-14T17:43:20-0430"), 1'700'000'000.0);
  EXPECT_DOUBLE_EQ(*parseIso8601("2023-11-14T22:13:20.25Z"), 1'700'000'000.25);
  EXPECT_EQ(parseIso8601("2024-02-29T00:00:00Z"), 1'709'164'800.0);
}

TEST(Iso8601, RejectsEverythingElse) {
  for (const char* text : {"", "2023-11-14", "2023-11-14T22:13:20", "2023-13-01T00:00:00Z", "2023-02-30T00:00:00Z",
                           "2023-11-14T24:00:00Z", "2023-11-14T22:13:20Zjunk", "2023-11-14T22:13:20.Z",
                           "abcd-11-14T22:13:20Z", "2023-11-14T22:13:20+99:00"}) {
    EXPECT_EQ(parseIso8601(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace purrcast::weather
