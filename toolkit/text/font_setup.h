#pragma once
// The fonts text is set in, configured once per process, and the Pango context each thread
// lays text out with. Internal to the text library.
typedef struct _PangoContext PangoContext;

namespace purrcast::ui::text {

// The calling thread's Pango context: our own fontconfig set (never the machine's), 72 dpi so
// one point is one unit, no hinting and no rounded glyph positions, so a layout measures the
// same at every device scale. Pango font maps are not shared across threads, so each thread
// has its own, built lazily over the one process-wide font configuration.
PangoContext* threadPangoContext();

}  // namespace purrcast::ui::text
