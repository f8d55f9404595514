#pragma once
// What `render` and `gallery` share: choosing the entry to draw and building the render request.
#include <string>
#include <vector>

#include "host/host_options.h"
#include "timeline/widget_catalogue.h"
#include "toolkit/render.h"

namespace purrcast::host {

// "placeholder", "snapshot" or a timeline index ("0", "1", ...).
AnyEntry selectEntry(const WidgetConfiguration& configuration, const ErasedProvider& provider,
                     const TimelineContext& context, const std::string& which);

// The toolkit's services with the artwork catalogue as the image source.
ui::Services hostServices();

// --screen WxH: one screen class; an unknown screen is a usage error naming the choices.
ui::ScreenClass requireScreen(const std::string& text);
// The same, where "all" gives every screen class.
std::vector<ui::ScreenClass> requireScreens(const std::string& text);

ui::RenderRequest makeRenderRequest(const HostOptions& options, ui::WidgetFamily family, ui::ColorScheme scheme,
                                    ui::RenderingMode mode, double scale, bool contentMarginsDisabled, Date now);

}  // namespace purrcast::host
