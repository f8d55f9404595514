/*
 * Hashes, encodes and decodes the activity's attributes and content state as JSON. Encoding writes
 * each field under its own key in a fixed order, with dates as seconds since the reference date.
 * Decoding first bounds the text's size and nesting, then reads each key with a typed reader that
 * throws an internal Failure. `guarded` catches that and any standard exception and returns a
 * DecodeError, so callers get failures as values. The hash mixes the same content-state fields in
 * the encoder's order.
 */
#include "activity/weather_widget_attributes.h"

#include <cmath>
#include <functional>
#include <limits>

namespace purrcast {

using ContentState = WeatherWidgetAttributes::ContentState;
using nlohmann::json;

// ---- Hashing ----

namespace {

// The shifts feed the running seed back into each step, so the result depends on field order: the
// same values in another order hash differently.
void combine(std::size_t& seed, std::size_t value) {
  // The boost recipe: spreads each field's hash before mixing it in.
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t hashValue(const ContentState& state) {
  std::size_t seed = 0;
  combine(seed, std::hash<std::int64_t>{}(state.temperatureCelsius));
  combine(seed, std::hash<std::string>{}(state.symbolName));
  combine(seed, std::hash<bool>{}(state.isDaylight));
  combine(seed, std::hash<std::string>{}(state.conditionText));
  combine(seed, std::hash<std::string>{}(state.headline));
  combine(seed, std::hash<std::string>{}(state.typeLabel));
  combine(seed, std::hash<bool>{}(state.isPrecipitating));
  // Dates are hashed through their seconds as a double, the same number the encoder writes.
  combine(seed, std::hash<double>{}(state.eventDate.secondsSinceReferenceDate()));
  combine(seed, std::hash<double>{}(state.windowStart.secondsSinceReferenceDate()));
  combine(seed, std::hash<std::int64_t>{}(state.peakBand));
  // The count goes in before the bands, so it always enters the hash, and an empty band list still
  // changes the seed.
  combine(seed, std::hash<std::size_t>{}(state.minuteBands.size()));
  for (std::int64_t band : state.minuteBands) combine(seed, std::hash<std::int64_t>{}(band));
  return seed;
}

// ---- Encoding ----

nlohmann::ordered_json encodeJson(const WeatherWidgetAttributes& attributes) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["cityName"] = attributes.cityName;
  return object;
}

nlohmann::ordered_json encodeJson(const ContentState& state) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  object["temperatureCelsius"] = state.temperatureCelsius;
  object["symbolName"] = state.symbolName;
  object["isDaylight"] = state.isDaylight;
  object["conditionText"] = state.conditionText;
  object["headline"] = state.headline;
  object["typeLabel"] = state.typeLabel;
  object["isPrecipitating"] = state.isPrecipitating;
  // Dates go out as plain seconds, the form readDate accepts; each key here matches one the
  // decoder reads.
  object["eventDate"] = state.eventDate.secondsSinceReferenceDate();
  object["windowStart"] = state.windowStart.secondsSinceReferenceDate();
  object["peakBand"] = state.peakBand;
  object["minuteBands"] = state.minuteBands;
  return object;
}

std::string encode(const WeatherWidgetAttributes& attributes) { return encodeJson(attributes).dump(); }
std::string encode(const ContentState& state) { return encodeJson(state).dump(); }

// ---- Decoding ----

namespace {

// Thrown inside the decoder only; turned into a DecodeError at the boundary.
struct Failure {
  std::string message;
};

// Refuses nesting deeper than the limit before the parser sees the text.
void checkNesting(std::string_view text) {
  // Brackets are counted only outside strings, and escapes are tracked so that \" does not end a
  // string. With a limit of 2, "[[[" throws at the third bracket. Closing brackets only decrement,
  // so unbalanced text is left for the parser to reject.
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > kMaximumNestingDepth) throw Failure{"the JSON is nested too deeply"};
    } else if (c == ']' || c == '}') --depth;
  }
}

json parseObject(std::string_view text) {
  // Both checks run before parsing, size first, so oversized or deeply nested text is refused
  // without building a document.
  if (text.size() > kMaximumPayloadBytes) {
    throw Failure{"the payload is larger than " + std::to_string(kMaximumPayloadBytes) + " bytes"};
  }
  checkNesting(text);
  json document;
  try {
    document = json::parse(text.begin(), text.end());
  } catch (const json::exception& error) {
    throw Failure{std::string("not valid JSON: ") + error.what()};
  }
  // Any top-level value other than an object, such as an array or a number, fails here with its
  // type name.
  if (!document.is_object()) throw Failure{"expected a JSON object, found " + std::string(document.type_name())};
  return document;
}

std::string article(const json& value) {
  const std::string name = value.type_name();
  // The article follows the type name's first letter: "an array", "an object", "a string", "a
  // boolean".
  const bool vowel = !name.empty() && std::string("aeiou").find(name[0]) != std::string::npos;
  return (vowel ? "an " : "a ") + name;
}

const json& field(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw Failure{std::string("key \"") + key + "\" is missing"};
  return *found;
}

[[noreturn]] void wrongType(const char* key, const char* expected, const json& value) {
  throw Failure{std::string("key \"") + key + "\": expected " + expected + ", found " + article(value)};
}

std::string readString(const json& object, const char* key) {
  const json& value = field(object, key);
  if (!value.is_string()) wrongType(key, "a string", value);
  return value.get<std::string>();
}

bool readBoolean(const json& object, const char* key) {
  const json& value = field(object, key);
  if (!value.is_boolean()) wrongType(key, "a boolean", value);
  return value.get<bool>();
}

// A whole number: an integer literal, or a real with no fraction within the exact range.
std::optional<std::int64_t> wholeNumber(const json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    // Unsigned values above the int64 maximum are refused rather than wrapped into negatives.
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // Beyond 2^53 not every whole number is exactly representable as a double, so larger floats
    // are refused; 12.0 gives 12, while 12.5 or NaN gives none.
    constexpr double kExactLimit = 9007199254740992.0;  // 2^53
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > kExactLimit) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  return std::nullopt;
}

std::int64_t readInteger(const json& object, const char* key) {
  const json& value = field(object, key);
  const auto number = wholeNumber(value);
  if (!number) wrongType(key, "a whole number", value);
  return *number;
}

ReferenceDate readDate(const json& object, const char* key) {
  const json& value = field(object, key);
  if (!value.is_number()) wrongType(key, "a number of seconds since 2001-01-01", value);
  const double seconds = value.get<double>();
  // About ten thousand years either way: beyond that no calendar or timer text makes sense.
  constexpr double kLimit = 3.2e11;
  // Unlike readInteger, fractional seconds are accepted; NaN, infinities and magnitudes past the
  // limit fail with the key named.
  if (!std::isfinite(seconds) || std::fabs(seconds) > kLimit) {
    throw Failure{std::string("key \"") + key + "\": the date is not a finite time within ten thousand years"};
  }
  return ReferenceDate::sinceReferenceDate(seconds);
}

std::vector<std::int64_t> readIntegers(const json& object, const char* key) {
  const json& value = field(object, key);
  if (!value.is_array()) wrongType(key, "an array of whole numbers", value);
  // The entry count is checked before any entry is read or memory is reserved, so a huge array
  // costs no allocation.
  if (value.size() > kMaximumMinuteBands) {
    throw Failure{std::string("key \"") + key + "\": " + std::to_string(value.size()) + " entries; at most " +
                  std::to_string(kMaximumMinuteBands) + " are accepted"};
  }
  std::vector<std::int64_t> numbers;
  numbers.reserve(value.size());
  for (std::size_t index = 0; index < value.size(); ++index) {
    const auto number = wholeNumber(value[index]);
    // The first entry that is not whole stops decoding, and the message gives its index and found
    // type, for example "entry 3 is not a whole number (found a string)".
    if (!number) {
      throw Failure{std::string("key \"") + key + "\": entry " + std::to_string(index) +
                    " is not a whole number (found " + article(value[index]) + ")"};
    }
    numbers.push_back(*number);
  }
  return numbers;
}

template <class T, class Reader>
Decoded<T> guarded(Reader reader) {
  try {
    // The reader's value converts to Decoded<T>. Messages thrown as Failure pass through
    // unchanged, and other standard exceptions, such as the library's type errors, are prefixed
    // with "cannot decode: ".
    return reader();
  } catch (const Failure& failure) {
    return DecodeError{failure.message};
  } catch (const std::exception& error) {
    return DecodeError{std::string("cannot decode: ") + error.what()};
  }
}

}  // namespace

Decoded<WeatherWidgetAttributes> decodeAttributes(std::string_view text) {
  return guarded<WeatherWidgetAttributes>([&] {
    const json object = parseObject(text);
    return WeatherWidgetAttributes{readString(object, "cityName")};
  });
}

Decoded<ContentState> decodeContentState(std::string_view text) {
  return guarded<ContentState>([&] {
    const json object = parseObject(text);
    ContentState state;
    // Keys are read in this fixed order, and the first missing or mistyped key ends decoding with
    // its message; keys not read here are ignored.
    state.temperatureCelsius = readInteger(object, "temperatureCelsius");
    state.symbolName = readString(object, "symbolName");
    state.isDaylight = readBoolean(object, "isDaylight");
    state.conditionText = readString(object, "conditionText");
    state.headline = readString(object, "headline");
    state.typeLabel = readString(object, "typeLabel");
    state.isPrecipitating = readBoolean(object, "isPrecipitating");
    state.eventDate = readDate(object, "eventDate");
    state.windowStart = readDate(object, "windowStart");
    state.peakBand = readInteger(object, "peakBand");
    state.minuteBands = readIntegers(object, "minuteBands");
    return state;
  });
}

}  // namespace purrcast
