#pragma once
// The stored quip lists (internal to the content library).
#include <array>
#include <span>
#include <string_view>

#include "content/quips.h"

namespace purrcast::detail {

std::span<const std::string_view> linesOf(QuipList list);
std::span<const std::string_view> waitingForCondition();

}  // namespace purrcast::detail
