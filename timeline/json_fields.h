#pragma once
// Entry fields as JSON: an absent optional is null, dates are seconds since 1970.
#include <optional>

#include <nlohmann/json.hpp>

namespace purrcast {

template <class T>
nlohmann::json optionalJson(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace purrcast
