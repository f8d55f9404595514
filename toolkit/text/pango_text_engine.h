#pragma once
// The real text engine: Pango over HarfBuzz, FreeType and the project's own fontconfig set.
//
// System design: "Inter, Noto Sans CJK JP"; monospaced: "JetBrains Mono, Noto Sans CJK JP";
// rounded maps to the system family. Emoji come from Noto Color Emoji through fallback. Sizes
// and tracking are points; coordinates are points. Measurements are cached per process.
#include <memory>

#include "toolkit/text_engine.h"

namespace purrcast::ui {

// The process-wide engine; safe to use from any thread.
std::shared_ptr<const TextEngine> makePangoTextEngine();

}  // namespace purrcast::ui
