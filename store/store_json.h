#pragma once
// The suite's typed JSON form, used by `store dump` and `store import`:
//   {"city": {"kind": "string", "value": "Dublin"}, "temperature": {"kind": "integer", "value": 14}}
// Kinds: string, integer, real, boolean, integers, strings.
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/suite.h"

namespace purrcast::store {

// The largest document an import accepts: a full snapshot of the main application takes a few
// kilobytes, and every key and value must fit the suite's bounds anyway.
inline constexpr std::size_t kMaximumImportBytes = 4 * 1024 * 1024;

nlohmann::json toTypedJson(const Value& value);
nlohmann::json toTypedJson(const std::map<std::string, Value>& values);

struct TypedImport {
  std::map<std::string, Value> values;
  std::string error;  // empty on success; else says where the document is wrong
  bool ok() const { return error.empty(); }
};

// Parses a whole document; any fault rejects all of it. Keys and values are held to the suite's
// bounds while the text is read, and each entry is kept only in its typed form, so a document's
// memory is about its own size.
TypedImport parseTypedJson(std::string_view text);

// Writes a document entry by entry, exactly as toTypedJson(values).dump(2) would print it (text
// that is not UTF-8 replaced), so a large suite is never held whole.
class TypedJsonWriter {
 public:
  explicit TypedJsonWriter(std::ostream& out) : out_(out) {}
  void add(const std::string& key, const Value& value);
  void finish();  // the closing brace and a line break

 private:
  std::ostream& out_;
  bool empty_ = true;
};

}  // namespace purrcast::store
