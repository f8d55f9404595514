#include "timeline/refresh_gate.h"

namespace purrcast {

// Until the refresh exists the gate always lets the timeline through.
void refreshIfStaleThen(std::function<void()> continuation) { continuation(); }

}  // namespace purrcast
