#pragma once
// The audit's contrast check: each visible text against what is drawn beneath it, sampled from
// three drawings of the laid-out widget (as drawn, without its texts, and its texts alone) at
// `scale` pixels per point.
#include <vector>

#include "host/audit_checks.h"
#include "toolkit/render.h"

namespace purrcast::host {

// The contrast ratio (1 to 21) of each text, in the order given: the median, over the pixels its
// glyphs cover at least half, of the colour drawn there (brought to full cover) against the
// colour beneath. NaN for a text that covers no pixel that much.
std::vector<double> measureTextContrast(const ui::WidgetLayout& widget, const ui::RenderRequest& request,
                                        const std::vector<VisibleText>& texts, double scale);

// The ratio of two relative luminances, (lighter + 0.05) / (darker + 0.05).
double contrastRatio(double luminanceA, double luminanceB);

}  // namespace purrcast::host
