#pragma once
// The staleness gate every provider runs before building its timeline: the continuation runs at
// once when the snapshot is fresh (or there is no location), else after the refresh.
#include <functional>

namespace purrcast {

void refreshIfStaleThen(std::function<void()> continuation);

}  // namespace purrcast
