/*
 * Reads typed values out of parsed JSON and throws MalformedAnswer at the first missing or
 * wrong-typed field. A provider can therefore read a whole answer inside one try block and report
 * the first problem. optionalMember is the only reader here that never throws; it treats an absent
 * field and a null one alike.
 */
#pragma once
// Strict field readers for provider answers: a missing or wrong-typed field throws
// MalformedAnswer, which the providers turn into a malformed-response failure.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace purrcast::weather::json_fields {

struct MalformedAnswer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline const nlohmann::json& member(const nlohmann::json& object, std::string_view key) {
  // A parent that is not an object throws here, so the message names the key that was wanted.
  if (!object.is_object()) throw MalformedAnswer("expected an object around \"" + std::string(key) + "\"");
  const auto found = object.find(key);
  if (found == object.end()) throw MalformedAnswer("missing \"" + std::string(key) + "\"");
  return *found;
}

inline const nlohmann::json* optionalMember(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  // null counts as absent, so a field sent as null is skipped just like a missing one.
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

inline double number(const nlohmann::json& value, std::string_view what) {
  if (!value.is_number()) throw MalformedAnswer("\"" + std::string(what) + "\" is not a number");
  const double result = value.get<double>();
  // Rejects NaN and infinity as well as non-numbers.
  if (!std::isfinite(result)) throw MalformedAnswer("\"" + std::string(what) + "\" is not finite");
  return result;
}


inline double numberMember(const nlohmann::json& object, std::string_view key) {
  return number(member(object, key), key);
}

inline std::string stringMember(const nlohmann::json& object, std::string_view key) {
  const auto& value = member(object, key);
  if (!value.is_string()) throw MalformedAnswer("\"" + std::string(key) + "\" is not a string");
  return value.get<std::string>();
}

inline bool booleanMember(const nlohmann::json& object, std::string_view key) {
  const auto& value = member(object, key);
  if (!value.is_boolean()) throw MalformedAnswer("\"" + std::string(key) + "\" is not a boolean");
  return value.get<bool>();
}

inline const nlohmann::json& arrayMember(const nlohmann::json& object, std::string_view key) {
  const auto& value = member(object, key);
  if (!value.is_array()) throw MalformedAnswer("\"" + std::string(key) + "\" is not an array");
  return value;
}

// Clamps into 0 to 1: a humidity of 104 percent, divided by 100, becomes 1.
inline double fraction(double value) { return std::clamp(value, 0.0, 1.0); }

// A numeric code as an int; values no code can have become -1 instead of overflowing.
inline int code(double value) {
  // The negated test also catches NaN, which fails every comparison. So 1e7 and NaN both give -1,
  // and 2.7 truncates to 2.
  if (!(value >= -1e6 && value <= 1e6)) return -1;
  return static_cast<int>(value);
}

}  // namespace purrcast::weather::json_fields
