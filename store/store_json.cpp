#include "store/store_json.h"

#include <cmath>

namespace purrcast::store {
namespace {

std::string describeKey(const std::string& key) { return "key \"" + key + "\""; }

// Returns an error message, or empty when the entry parsed into value.
std::string parseEntry(const std::string& key, const nlohmann::json& entry, Value& value) {
  if (!entry.is_object() || !entry.contains("kind") || !entry.contains("value")) {
    return describeKey(key) + ": expected an object with \"kind\" and \"value\"";
  }
  if (!entry["kind"].is_string()) return describeKey(key) + ": \"kind\" must be a string";
  const std::string kind = entry["kind"].get<std::string>();
  const nlohmann::json& raw = entry["value"];
  if (kind == "string") {
    if (!raw.is_string()) return describeKey(key) + ": value must be a string";
    value = raw.get<std::string>();
  } else if (kind == "integer") {
    if (!raw.is_number_integer()) return describeKey(key) + ": value must be an integer";
    if (raw.is_number_unsigned() && raw.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return describeKey(key) + ": integer out of the 64-bit range";
    }
    value = raw.get<std::int64_t>();
  } else if (kind == "real") {
    if (!raw.is_number()) return describeKey(key) + ": value must be a number";
    double number = raw.get<double>();
    if (!std::isfinite(number)) return describeKey(key) + ": value must be finite";
    value = number;
  } else if (kind == "boolean") {
    if (!raw.is_boolean()) return describeKey(key) + ": value must be true or false";
    value = raw.get<bool>();
  } else if (kind == "integers") {
    if (!raw.is_array()) return describeKey(key) + ": value must be an array of integers";
    std::vector<std::int64_t> numbers;
    for (std::size_t index = 0; index < raw.size(); ++index) {
      if (!raw[index].is_number_integer() ||
          (raw[index].is_number_unsigned() && raw[index].get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))) {
        return describeKey(key) + ": element " + std::to_string(index) + " must be a 64-bit integer";
      }
      numbers.push_back(raw[index].get<std::int64_t>());
    }
    value = std::move(numbers);
  } else if (kind == "strings") {
    if (!raw.is_array()) return describeKey(key) + ": value must be an array of strings";
    std::vector<std::string> texts;
    for (std::size_t index = 0; index < raw.size(); ++index) {
      if (!raw[index].is_string()) return describeKey(key) + ": element " + std::to_string(index) + " must be a string";
      texts.push_back(raw[index].get<std::string>());
    }
    value = std::move(texts);
  } else {
    return describeKey(key) + ": unknown kind \"" + kind +
           "\" (expected string, integer, real, boolean, integers or strings)";
  }
  return {};
}

}  // namespace

nlohmann::json toTypedJson(const Value& value) {
  nlohmann::json entry;
  entry["kind"] = std::string(kindName(value));
  std::visit([&](const auto& content) { entry["value"] = content; }, value);
  return entry;
}

nlohmann::json toTypedJson(const std::map<std::string, Value>& values) {
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, value] : values) document[key] = toTypedJson(value);
  return document;
}

TypedImport parseTypedJson(std::string_view text) {
  TypedImport result;
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    // Not only parse_error: a number too large for a double (1E400) throws out_of_range.
    result.error = std::string("not valid JSON: ") + error.what();
    return result;
  }
  if (!document.is_object()) {
    result.error = "the document must be a JSON object of keys";
    return result;
  }
  for (const auto& [key, entry] : document.items()) {
    Value value;
    if (std::string error = parseEntry(key, entry, value); !error.empty()) {
      result.error = std::move(error);
      result.values.clear();
      return result;
    }
    result.values.emplace(key, std::move(value));
  }
  return result;
}

}  // namespace purrcast::store
