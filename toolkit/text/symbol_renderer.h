#pragma once
// System symbols drawn from Debian's bootstrap-icons SVGs (their filled paths, read by svg_path.h).
#include <memory>

#include "toolkit/symbols.h"

namespace purrcast::ui {

// The process-wide symbol renderer. Each SVG is parsed once and kept; safe to use from any thread.
std::shared_ptr<const SymbolRenderer> makeSymbolRenderer();

}  // namespace purrcast::ui
