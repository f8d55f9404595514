/*
 * Converts store Values to and from a typed JSON form in which each key maps to an object with a
 * "kind" and a "value". parseTypedJson parses with a callback that checks each key and value as
 * the parser reaches it, throwing a Refusal at the first fault so nothing after it is read, and
 * moves each finished entry into the result instead of leaving it in the parsed tree. parseEntry
 * matches the kind against the JSON type of the value. TypedJsonWriter streams entries one at a
 * time in the layout that dump(2) would give the whole object, and finish closes it.
 */
#include "store/store_json.h"

#include <cmath>

namespace purrcast::store {
namespace {

// The key as a JSON string, so a NUL or a control character in it shows as an escape.
std::string describeKey(const std::string& key) {
  // The replace handler turns invalid UTF-8 in the key into replacement characters instead of
  // throwing while the message is built.
  return "key " + nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Thrown from the parser's callback to stop at the first fault, before the rest is read.
struct Refusal {
  std::string message;
};

// Returns an error message, or empty when the entry parsed into value.
std::string parseEntry(const std::string& key, const nlohmann::json& entry, Value& value) {
  // Only the presence of the two members is checked; any further members of the entry are not
  // looked at.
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
    // An unsigned number above INT64_MAX is refused here so only values that fit std::int64_t
    // reach the conversion below.
    if (raw.is_number_unsigned() && raw.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return describeKey(key) + ": integer out of the 64-bit range";
    }
    value = raw.get<std::int64_t>();
  } else if (kind == "real") {
    // An integer is accepted as a real and converted to double.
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
    // Any other kind name, including an empty one, is refused.
    return describeKey(key) + ": unknown kind \"" + kind +
           "\" (expected string, integer, real, boolean, integers or strings)";
  }
  // The empty message is the success signal the callback tests for.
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
  // The map iterates in key order, so the document's keys come out sorted.
  for (const auto& [key, value] : values) document[key] = toTypedJson(value);
  return document;
}

TypedImport parseTypedJson(std::string_view text) {
  using Event = nlohmann::json::parse_event_t;
  TypedImport result;
  // The size limit is checked before any parsing starts.
  if (text.size() > kMaximumImportBytes) {
    result.error = "the document is " + std::to_string(text.size()) + " bytes; at most " + std::to_string(kMaximumImportBytes);
    return result;
  }
  // Holds the last document-level key, so faults found deeper in its entry name it.
  std::string key;  // of the entry being read
  std::size_t elements = 0;
  // Depth 0 is the document, 1 its entries, 2 an entry's "kind" and "value", 3 array elements.
  auto check = [&](int depth, Event event, nlohmann::json& parsed) {
    if (depth == 0) {
      // At depth 0 only an object passes; an array or a scalar as the whole document is refused.
      if (event == Event::array_start || event == Event::value) throw Refusal{"the document must be a JSON object of keys"};
      return true;
    }
    if (depth == 1 && event == Event::key) {
      key = parsed.get<std::string>();
      if (std::string problem = keyProblem(key); !problem.empty()) throw Refusal{describeKey(key) + ": " + problem};
      return true;
    }
    // An array or object inside an entry's value would start at depth 3, so only one level of
    // array is allowed.
    if ((event == Event::array_start || event == Event::object_start) && depth >= 3) {
      throw Refusal{describeKey(key) + ": the value nests arrays or objects"};
    }
    // Since deeper arrays are refused, this counts the elements of the one value array, which
    // arrive at depth 3.
    if (event == Event::array_start) elements = 0;
    if (event == Event::value && depth == 3 && ++elements > kMaximumArrayElements) {
      throw Refusal{describeKey(key) + ": more than " + std::to_string(kMaximumArrayElements) + " elements"};
    }
    // This limit applies to string values at every depth; keys are checked by keyProblem instead.
    if (event == Event::value && parsed.is_string() && parsed.get_ref<const std::string&>().size() > kMaximumValueBytes) {
      throw Refusal{describeKey(key) + ": a string of more than " + std::to_string(kMaximumValueBytes) + " bytes"};
    }
    // An entry ends here as an object's end, an array's end or a lone scalar; the latter two fail
    // parseEntry's object check. With a repeated key, insert_or_assign keeps the later entry.
    if (depth == 1 && (event == Event::object_end || event == Event::array_end || event == Event::value)) {
      Value value;
      if (std::string error = parseEntry(key, parsed, value); !error.empty()) throw Refusal{std::move(error)};
      if (std::string problem = valueProblem(value); !problem.empty()) throw Refusal{describeKey(key) + ": " + problem};
      result.values.insert_or_assign(key, std::move(value));
      return false;  // the entry is kept in its typed form only
    }
    return true;
  };
  try {
    const nlohmann::json rest = nlohmann::json::parse(text, check);  // the entries were taken out as they ended
    (void)rest;
  } catch (const Refusal& refusal) {
    result.error = refusal.message;
  } catch (const nlohmann::json::exception& error) {
    // Not only parse_error: a number too large for a double (1E400) throws out_of_range.
    result.error = std::string("not valid JSON: ") + error.what();
  }
  // A fault in a later entry also discards the entries already taken, so a result is all or
  // nothing.
  if (!result.ok()) result.values.clear();
  return result;
}

void TypedJsonWriter::add(const std::string& key, const Value& value) {
  constexpr auto replace = nlohmann::json::error_handler_t::replace;
  // The first entry opens the object; each later one starts with a comma.
  std::string text = empty_ ? "{\n  " : ",\n  ";
  text += nlohmann::json(key).dump(-1, ' ', false, replace);
  text += ": ";
  // The entry's own lines, indented one level deeper as they are inside the document.
  for (char character : toTypedJson(value).dump(2, ' ', false, replace)) {
    text += character;
    // Adding two spaces after each newline turns the entry's own "{", two-space members and "}"
    // into four-space members and a two-space closing brace.
    if (character == '\n') text += "  ";
  }
  out_ << text;
  empty_ = false;
}

// With no entries the document is "{}"; either way it ends with a newline.
void TypedJsonWriter::finish() { out_ << (empty_ ? "{}" : "\n}") << "\n"; }

}  // namespace purrcast::store
