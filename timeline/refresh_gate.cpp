#include "timeline/refresh_gate.h"

#include "store/refresh.h"

namespace purrcast {

void refreshIfStaleThen(std::function<void()> continuation) { store::refreshIfStale(std::move(continuation)); }

}  // namespace purrcast
