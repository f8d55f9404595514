#pragma once
// Helpers for the classic and Hermes widget tests: a sample entry and render requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "laid_out_widget.h"
#include "timeline/simple_entry.h"
#include "toolkit/render.h"

namespace purrcast::testing {

// A daytime Bangkok entry with every field set.
SimpleEntry sampleEntry();

ui::RenderRequest requestFor(ui::WidgetFamily family, ui::ColorScheme scheme,
                             bool contentMarginsDisabled = false);

}  // namespace purrcast::testing
