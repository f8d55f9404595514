#include "timeline/refresh_gate.h"

#include "refresh/refresh.h"

namespace purrcast {

// Forwards the continuation unchanged to the refresh module's staleness check.
void refreshIfStaleThen(std::function<void()> continuation) { refresh::refreshIfStale(std::move(continuation)); }

}  // namespace purrcast
