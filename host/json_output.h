#pragma once
#include <iostream>

#include <nlohmann/json.hpp>

namespace purrcast::host {

// Pretty JSON on standard output; text that is not valid UTF-8 is replaced, never fatal.
inline void printJson(const nlohmann::json& document, std::ostream& out = std::cout) {
  out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace purrcast::host
