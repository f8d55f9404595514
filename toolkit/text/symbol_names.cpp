/*
 * Maps symbol names to the icon files that draw them. An entry gives one icon stem, optionally
 * mirrored or with a second badge icon. Many names share a stem, usually a filled name and its
 * outline one, or conditions with no exact icon. The table is a constexpr array built once.
 * allSymbolArt exposes all of it, and findSymbolArt looks names up by exact, case-sensitive match.
 * The renderer's fallback name, "questionmark.circle", is itself an entry, so looking it up always
 * finds art.
 */
#include "toolkit/text/symbol_names.h"

#include <array>
#include <utility>

namespace purrcast::ui::text {
namespace {

using Entry = SymbolArtEntry;

// A plain, unmirrored icon with no badge. An empty badge view means "no badge".
constexpr SymbolArt icon(std::string_view name) { return SymbolArt{name, false, {}}; }
// The same icon, flipped left to right when drawn.
constexpr SymbolArt mirrored(std::string_view name) { return SymbolArt{name, true, {}}; }
// A base icon with a smaller second icon drawn over its bottom trailing corner. The renderer draws
// this only when both icon files load.
constexpr SymbolArt badged(std::string_view name, std::string_view badge) {
  return SymbolArt{name, false, badge};
}

// The weather service's condition symbols, the symbols the views name, and their outline or
// filled siblings. Conditions without a matching icon fall back to the nearest one (no icon set
// has a sun behind rain, so those draw the rain cloud).
constexpr std::array kSymbols = std::to_array<Entry>({
    {"sun.max.fill", icon("sun-fill")},
    {"sun.max", icon("sun")},
    {"sun.min.fill", icon("sun-fill")},
    {"sun.min", icon("sun")},
    {"moon.fill", icon("moon-fill")},
    {"moon", icon("moon")},
    {"moon.stars.fill", icon("moon-stars-fill")},
    {"moon.stars", icon("moon-stars")},
    {"cloud.sun.fill", icon("cloud-sun-fill")},
    {"cloud.sun", icon("cloud-sun")},
    {"cloud.moon.fill", icon("cloud-moon-fill")},
    {"cloud.moon", icon("cloud-moon")},
    {"cloud.fill", icon("cloud-fill")},
    {"cloud", icon("cloud")},
    {"smoke.fill", icon("clouds-fill")},
    {"cloud.fog.fill", icon("cloud-fog2-fill")},
    {"cloud.fog", icon("cloud-fog2")},
    {"sun.haze.fill", icon("cloud-haze-fill")},
    {"sun.haze", icon("cloud-haze")},
    {"sun.dust.fill", icon("cloud-haze2-fill")},
    {"sun.dust", icon("cloud-haze2")},
    {"moon.haze.fill", icon("cloud-haze-fill")},
    {"cloud.drizzle.fill", icon("cloud-drizzle-fill")},
    {"cloud.drizzle", icon("cloud-drizzle")},
    {"cloud.rain.fill", icon("cloud-rain-fill")},
    {"cloud.rain", icon("cloud-rain")},
    {"cloud.heavyrain.fill", icon("cloud-rain-heavy-fill")},
    {"cloud.heavyrain", icon("cloud-rain-heavy")},
    {"cloud.sun.rain.fill", icon("cloud-rain-fill")},
    {"cloud.sun.rain", icon("cloud-rain")},
    {"cloud.moon.rain.fill", icon("cloud-rain-fill")},
    {"cloud.moon.rain", icon("cloud-rain")},
    {"sun.rain.fill", icon("cloud-rain-fill")},
    {"moon.rain.fill", icon("cloud-rain-fill")},
    {"cloud.sleet.fill", icon("cloud-sleet-fill")},
    {"cloud.sleet", icon("cloud-sleet")},
    {"cloud.snow.fill", icon("cloud-snow-fill")},
    {"cloud.snow", icon("cloud-snow")},
    {"sun.snow.fill", icon("cloud-snow-fill")},
    {"sun.snow", icon("cloud-snow")},
    {"cloud.hail.fill", icon("cloud-hail-fill")},
    {"cloud.hail", icon("cloud-hail")},
    {"cloud.bolt.rain.fill", icon("cloud-lightning-rain-fill")},
    {"cloud.bolt.rain", icon("cloud-lightning-rain")},
    {"cloud.bolt.fill", icon("cloud-lightning-fill")},
    {"cloud.bolt", icon("cloud-lightning")},
    {"cloud.sun.bolt.fill", icon("cloud-lightning-fill")},
    {"cloud.moon.bolt.fill", icon("cloud-lightning-fill")},
    {"bolt.fill", icon("lightning-fill")},
    {"wind", icon("wind")},
    {"wind.snow", icon("snow")},
    {"snowflake", icon("snow")},
    {"tornado", icon("tornado")},
    {"hurricane", icon("hurricane")},
    {"tropicalstorm", icon("hurricane")},
    {"thermometer", icon("thermometer-half")},
    {"thermometer.medium", icon("thermometer-half")},
    {"thermometer.sun.fill", icon("thermometer-sun")},
    {"thermometer.snowflake", icon("thermometer-snow")},
    {"drop.fill", icon("droplet-fill")},
    {"drop", icon("droplet")},
    {"humidity.fill", icon("moisture")},
    {"humidity", icon("moisture")},
    {"umbrella.fill", icon("umbrella-fill")},
    {"sunrise.fill", icon("sunrise-fill")},
    {"sunrise", icon("sunrise")},
    {"sunset.fill", icon("sunset-fill")},
    {"sunset", icon("sunset")},
    {"hourglass", icon("hourglass-split")},
    {"location.fill", icon("cursor-fill")},
    {"location", icon("cursor")},
    {"questionmark.circle", icon("question-circle")},
    {"questionmark.circle.fill", icon("question-circle-fill")},
    {"questionmark", icon("question-lg")},
    {"photo", icon("image")},
    {"photo.fill", icon("image-fill")},
    {"photo.badge.plus", badged("image", "plus-circle-fill")},
    {"sun.max.trianglebadge.exclamationmark", badged("sun", "exclamation-triangle-fill")},
    {"exclamationmark.triangle.fill", icon("exclamation-triangle-fill")},
    {"lasso.badge.sparkles", icon("magic")},
    {"sparkles", icon("stars")},
    {"heart.fill", icon("heart-fill")},
    {"heart", icon("heart")},
    {"camera.fill", icon("camera-fill")},
});

}  // namespace

// The views point into a static constexpr array, so they stay valid for the life of the program.
std::span<const SymbolArtEntry> allSymbolArt() { return kSymbols; }

// A linear scan of a fixed table that returns the first entry whose name matches exactly: "cloud"
// does not find "cloud.fill". The pointer refers to static storage and never needs freeing.
const SymbolArt* findSymbolArt(std::string_view name) {
  for (const Entry& entry : kSymbols) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

}  // namespace purrcast::ui::text
