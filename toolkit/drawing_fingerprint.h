#pragma once
// What the drawing of a laid-out widget depends on, as one hash: two widgets with the same
// fingerprint draw the same pixels. Tools that draw thousands of widgets (the gallery) draw each
// distinct picture once. Everything renderLaidOutWidget reads from the widget and the request is
// in it; a field added to a draw command belongs in it too.
#include "system/content_hash.h"
#include "toolkit/render.h"

namespace purrcast::ui {

system::ContentHash drawingFingerprint(const WidgetLayout& widget, const RenderRequest& request);

}  // namespace purrcast::ui
