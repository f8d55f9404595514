#pragma once
// The built-in demo snapshot: what the main application would have written for one city.
#include <map>
#include <string>

#include "store/suite.h"
#include "timeline/clock.h"

namespace purrcast::host {

std::map<std::string, store::Value> demoSnapshot(Date now);

}  // namespace purrcast::host
