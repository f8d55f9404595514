// `store import` reads a typed JSON document written by hand or by another tool.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/store_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const purrcast::store::TypedImport imported = purrcast::store::parseTypedJson(text);
  if (imported.ok()) (void)purrcast::store::toTypedJson(imported.values).dump();
  return 0;
}
