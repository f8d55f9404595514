#pragma once
// Pieces the classic widgets share (internal to the home widgets).
#include "timeline/simple_entry.h"
#include "toolkit/view.h"

namespace purrcast {

// The theme gradient behind the classic widgets: the entry's condition, day flag (absent counts
// as day) and widget theme.
ui::View themedBackground(const SimpleEntry& entry);

}  // namespace purrcast
