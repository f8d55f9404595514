/*
 * Checks the JSON codec for the content state and the attributes. A state must survive a round
 * trip equal and with the same hash. Keys must be written in field order, with dates relative to
 * the platform's reference date; every key is required and unknown keys are ignored. Most cases
 * take one sample state, change a single key of its JSON, and compare the decoded state or the
 * start of the DecodeError message. The last test makes sure each field takes part in both
 * equality and hashing.
 */
#include <gtest/gtest.h>

#include <set>

#include "activity/weather_widget_attributes.h"

namespace purrcast {
namespace {

using State = WeatherWidgetAttributes::ContentState;

State sampleState() {
  // The event date has a fractional part, so round trips must keep sub-second precision.
  return State{14, "cloud.rain.fill", true, "Rain", "Rain in 9 min", "Rain", false,
               1797172740.25, 1797171900, 2, {0, 0, 1, 1, 1, 0}};
}

// Empty when decoding succeeded, so a failing assertion prints either the message or nothing.
std::string errorOf(const Decoded<State>& decoded) {
  const auto* error = std::get_if<DecodeError>(&decoded);
  return error ? error->message : "";
}

// The sample state as parsed JSON, the starting point whose keys each test edits.
nlohmann::json sampleJson() { return nlohmann::json::parse(encode(sampleState())); }

TEST(ContentStateCodec, RoundTripsToAnEqualState) {
  const auto decoded = decodeContentState(encode(sampleState()));
  ASSERT_TRUE(std::holds_alternative<State>(decoded)) << errorOf(decoded);
  EXPECT_EQ(std::get<State>(decoded), sampleState());
  // Equal states must also hash equally.
  EXPECT_EQ(hashValue(std::get<State>(decoded)), hashValue(sampleState()));
}

TEST(ContentStateCodec, WritesExactlyTheKeysInOrderWithReferenceDates) {
  const auto encoded = encodeJson(sampleState());
  std::vector<std::string> keys;
  for (const auto& [key, value] : encoded.items()) keys.push_back(key);
  // Keys come out in the state's field order, so any added, dropped or reordered key fails this
  // test.
  EXPECT_EQ(keys, (std::vector<std::string>{"temperatureCelsius", "symbolName", "isDaylight", "conditionText",
                                            "headline", "typeLabel", "isPrecipitating", "eventDate", "windowStart",
                                            "peakBand", "minuteBands"}));
  // Seconds since 2001-01-01, the platform's default date encoding.
  EXPECT_DOUBLE_EQ(encoded["eventDate"].get<double>(), 1797172740.25 - 978307200);
  EXPECT_DOUBLE_EQ(encoded["windowStart"].get<double>(), 1797171900.0 - 978307200);
  // Attributes encode compactly, with no spaces.
  EXPECT_EQ(encode(WeatherWidgetAttributes{"Dublin"}), R"({"cityName":"Dublin"})");
}

TEST(ContentStateCodec, DatesComeBackExactlyAsGiven) {
  // Seconds since 2001 that a trip through seconds since 1970 would round.
  for (const double given : {0.1, -0.3, 1e-9, 123456789.123456789, 3.1e11}) {
    nlohmann::json payload = sampleJson();
    // windowStart gets the negated value, so dates before the reference date are covered too.
    payload["eventDate"] = given;
    payload["windowStart"] = -given;
    const auto decoded = decodeContentState(payload.dump());
    ASSERT_TRUE(std::holds_alternative<State>(decoded)) << errorOf(decoded);
    const auto encoded = encodeJson(std::get<State>(decoded));
    // Exact equality rather than a near comparison: the written value must be the given double
    // itself.
    EXPECT_EQ(encoded["eventDate"].get<double>(), given);
    EXPECT_EQ(encoded["windowStart"].get<double>(), -given);
  }
  nlohmann::json tenth = sampleJson();
  tenth["eventDate"] = 0.1;
  // 0.1 is written back as the short text 0.1, followed directly by the next key's comma.
  EXPECT_NE(encode(std::get<State>(decodeContentState(tenth.dump()))).find("\"eventDate\":0.1,"),
            std::string::npos);
  // The views still see the moment as seconds since 1970.
  EXPECT_DOUBLE_EQ(Date{ReferenceDate::sinceReferenceDate(0.5)}, 978307200.5);
}

TEST(ContentStateCodec, EveryKeyIsRequired) {
  const nlohmann::json complete = sampleJson();
  // Drops each key of a complete payload in turn, and the error must name exactly the missing one.
  for (const auto& [key, value] : complete.items()) {
    nlohmann::json payload = sampleJson();
    payload.erase(key);
    EXPECT_EQ(errorOf(decodeContentState(payload.dump())), "key \"" + key + "\" is missing");
  }
  EXPECT_EQ(std::get<DecodeError>(decodeAttributes("{}")).message, "key \"cityName\" is missing");
}

TEST(ContentStateCodec, ExtraKeysAreIgnored) {
  nlohmann::json payload = sampleJson();
  // Unknown keys, nested ones included, are skipped, and the state decodes equal to the sample.
  payload["precipitationChance"] = 0.4;
  payload["nested"] = {{"a", {1, 2, 3}}};
  const auto decoded = decodeContentState(payload.dump());
  ASSERT_TRUE(std::holds_alternative<State>(decoded)) << errorOf(decoded);
  EXPECT_EQ(std::get<State>(decoded), sampleState());
  // Attributes likewise ignore an unknown country key.
  const auto attributes = decodeAttributes(R"({"cityName":"Cork","country":"IE"})");
  ASSERT_TRUE(std::holds_alternative<WeatherWidgetAttributes>(attributes));
  EXPECT_EQ(std::get<WeatherWidgetAttributes>(attributes).cityName, "Cork");
}

TEST(ContentStateCodec, WrongTypesNameTheKey) {
  struct Case {
    std::string key;
    nlohmann::json value;
    std::string message;
  };
  // Errors name the key and the JSON type found. 14.5 counts as a number, not a whole number, and
  // array errors give the entry's index from 0.
  const std::vector<Case> cases = {
      {"temperatureCelsius", "14", "key \"temperatureCelsius\": expected a whole number, found a string"},
      {"temperatureCelsius", 14.5, "key \"temperatureCelsius\": expected a whole number, found a number"},
      {"symbolName", 3, "key \"symbolName\": expected a string, found a number"},
      {"isDaylight", 1, "key \"isDaylight\": expected a boolean, found a number"},
      {"headline", nullptr, "key \"headline\": expected a string, found a null"},
      {"eventDate", "2026-12-13T14:30:00Z",
       "key \"eventDate\": expected a number of seconds since 2001-01-01, found a string"},
      {"peakBand", true, "key \"peakBand\": expected a whole number, found a boolean"},
      {"minuteBands", {{"0", 1}}, "key \"minuteBands\": expected an array of whole numbers, found an object"},
      {"minuteBands", {0, 1, "2"}, "key \"minuteBands\": entry 2 is not a whole number (found a string)"},
      {"minuteBands", {0, 1.5}, "key \"minuteBands\": entry 1 is not a whole number (found a number)"},
  };
  for (const auto& [key, value, message] : cases) {
    nlohmann::json payload = sampleJson();
    payload[key] = value;
    EXPECT_EQ(errorOf(decodeContentState(payload.dump())), message) << key;
  }
}

TEST(ContentStateCodec, WholeRealsAreAcceptedAsIntegers) {
  nlohmann::json payload = sampleJson();
  // Reals with no fraction decode as integers, so minuteBands {0.0, 2.0} becomes {0, 2}.
  payload["temperatureCelsius"] = 14.0;
  payload["minuteBands"] = {0.0, 2.0};
  const auto decoded = decodeContentState(payload.dump());
  ASSERT_TRUE(std::holds_alternative<State>(decoded)) << errorOf(decoded);
  EXPECT_EQ(std::get<State>(decoded).minuteBands, (std::vector<std::int64_t>{0, 2}));
}

TEST(ContentStateCodec, RefusesHostileInput) {
  struct Case {
    std::string payload;
    std::string messageStart;
  };
  std::string bigString = sampleJson().dump();
  // 70 KiB of padding pushes the payload past the 65536-byte limit.
  bigString.insert(1, "\"padding\":\"" + std::string(70 * 1024, 'x') + "\",");
  nlohmann::json longBands = sampleJson();
  longBands["minuteBands"] = std::vector<int>(5000, 1);
  std::string overflowingDate = sampleJson().dump();
  const std::string eventKey = "\"eventDate\":";
  const auto at = overflowingDate.find(eventKey) + eventKey.size();
  // Replaces the eventDate text with 1e400, beyond the range of a double.
  overflowingDate.replace(at, overflowingDate.find(',', at) - at, "1e400");
  nlohmann::json farFuture = sampleJson();
  farFuture["windowStart"] = 1e300;
  nlohmann::json hugeInteger = sampleJson();
  // The largest unsigned 64-bit value is refused as a whole number for peakBand.
  hugeInteger["peakBand"] = 18446744073709551615ULL;

  const std::vector<Case> cases = {
      {bigString, "the payload is larger than 65536 bytes"},
      {std::string(40, '[') + std::string(40, ']'), "the JSON is nested too deeply"},
      {longBands.dump(), "key \"minuteBands\": 5000 entries; at most 1440"},
      {overflowingDate, "not valid JSON"},  // the parser refuses a number it cannot hold
      {farFuture.dump(), "key \"windowStart\": the date is not a finite time"},
      {hugeInteger.dump(), "key \"peakBand\": expected a whole number"},
      {"{\"temperatureCelsius\": NaN}", "not valid JSON"},
      {"", "not valid JSON"},
      {"[1, 2]", "expected a JSON object, found array"},
      {"{\"cityName\": \"unterminated", "not valid JSON"},
  };
  for (const auto& [payload, start] : cases) {
    const std::string message = errorOf(decodeContentState(payload));
    // rfind at 0 checks that the message starts with the expected text, since some messages go on
    // with more detail.
    EXPECT_EQ(message.rfind(start, 0), 0u) << "got: " << message;
  }
}

TEST(ContentStateEquality, EveryFieldTakesPart) {
  const State base = sampleState();
  // Eleven copies of the sample, each differing from it in exactly one field.
  std::vector<State> variants(11, base);
  variants[0].temperatureCelsius = 15;
  variants[1].symbolName = "cloud.fill";
  variants[2].isDaylight = false;
  variants[3].conditionText = "Showers";
  variants[4].headline = "Rain in 8 min";
  variants[5].typeLabel = "Snow";
  variants[6].isPrecipitating = true;
  variants[7].eventDate = variants[7].eventDate + 1;
  variants[8].windowStart = variants[8].windowStart - 1;
  variants[9].peakBand = 3;
  variants[10].minuteBands.push_back(0);
  std::set<std::size_t> hashes{hashValue(base)};
  for (const auto& variant : variants) {
    EXPECT_NE(variant, base);
    // The base is hashed with hashValue and the variants with std::hash<State>; the count below
    // needs all twelve results to differ.
    hashes.insert(std::hash<State>{}(variant));
  }
  EXPECT_EQ(hashes.size(), variants.size() + 1);  // no two of these collide
}

}  // namespace
}  // namespace purrcast
