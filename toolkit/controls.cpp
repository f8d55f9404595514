// Views that show a moment in time: timer texts and progress bars, as they stand at "now".
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "toolkit/layout_internal.h"
#include "toolkit/view.h"

namespace purrcast::ui {
namespace {

// Floors to whole seconds and treats negatives as zero. Without hours, the minutes run past 59.
// Example: 3725 seconds gives "1:02:05" with hours and "62:05" without.
std::string timerString(double seconds, bool showsHours) {
  const long long total = static_cast<long long>(std::floor(std::max(0.0, seconds)));
  const long long hours = total / 3600;
  const long long minutes = (total % 3600) / 60;
  const long long secs = total % 60;
  char buffer[48];
  if (showsHours && hours > 0) {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", hours, minutes, secs);
  } else {
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", total / 60, secs);
  }
  return buffer;
}

}  // namespace

// now is clamped between start and target, so the text freezes at either end whichever way the
// span runs.
View TimerText(Date start, Date target, TimerTextStyle style) {
  return EnvironmentReader([start, target, style](const Environment& environment) {
    const Date now = std::clamp(environment.now, std::min(start, target), std::max(start, target));
    const double seconds = style.countsDown ? target - now : now - start;
    return Text(timerString(seconds, style.showsHours)).monospacedDigit().reading();
  });
}

// The elapsed or remaining time is measured against target alone and stops at zero.
View TimerText(Date target, TimerTextStyle style) {
  return EnvironmentReader([target, style](const Environment& environment) {
    const double seconds = style.countsDown ? target - environment.now : environment.now - target;
    return Text(timerString(std::max(0.0, seconds), style.showsHours)).monospacedDigit().reading();
  });
}

View ProgressView(Date start, Date end, ProgressStyle style) {
  return EnvironmentReader([start, end, style](const Environment& environment) {
    // The share is the elapsed fraction of [start, end], clamped to 0…1, and an empty or reversed
    // span counts as complete. The tint capsule takes share × the available width.
    double share = end > start ? (environment.now - start) / (end - start) : 1;
    share = std::clamp(share, 0.0, 1.0);
    if (style.countsDown) share = 1 - share;
    const Paint tint = style.tint.value_or(Paint{SystemColor::blue});
    const Paint track = style.track;
    return GeometryReader([share, tint, track](Size size) {
             return ZStack({Capsule().fill(track), Capsule().fill(tint).frame(size.width * share, size.height)},
                           Alignment::leading);
           })
        .frame(std::nullopt, style.height);
  });
}

}  // namespace purrcast::ui
