#pragma once
// The suite's typed JSON form, used by `store dump` and `store import`:
//   {"city": {"kind": "string", "value": "Dublin"}, "temperature": {"kind": "integer", "value": 14}}
// Kinds: string, integer, real, boolean, integers, strings.
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/suite.h"

namespace purrcast::store {

nlohmann::json toTypedJson(const Value& value);
nlohmann::json toTypedJson(const std::map<std::string, Value>& values);

struct TypedImport {
  std::map<std::string, Value> values;
  std::string error;  // empty on success; else says where the document is wrong
  bool ok() const { return error.empty(); }
};

// Parses a whole document; any fault rejects all of it.
TypedImport parseTypedJson(std::string_view text);

}  // namespace purrcast::store
