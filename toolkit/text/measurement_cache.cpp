/*
 * Hashes a MeasurementKey for the text caches. Each overload folds one value into a running seed,
 * and the key's runs, options and proposal are folded in a fixed order.
 */
#include "toolkit/text/measurement_cache.h"

#include <functional>
#include <string>

namespace purrcast::ui::text {
namespace {

// The golden-ratio constant and the two shifts make the result depend on the order of values, so
// swapped fields hash differently.
void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
void combine(std::size_t& seed, double value) { combine(seed, std::hash<double>{}(value)); }
void combine(std::size_t& seed, int value) { combine(seed, std::hash<int>{}(value)); }
void combine(std::size_t& seed, bool value) { combine(seed, static_cast<std::size_t>(value)); }

void combine(std::size_t& seed, const Font& font) {
  combine(seed, font.size);
  combine(seed, static_cast<int>(font.weight));
  combine(seed, static_cast<int>(font.design));
  combine(seed, font.monospacedDigits);
}

void combine(std::size_t& seed, const Color& color) {
  combine(seed, color.red);
  combine(seed, color.green);
  combine(seed, color.blue);
  combine(seed, color.opacity);
}

}  // namespace

// Each optional field hashes a presence flag before its value, so a run without a font differs
// from one with a font whose fields all hash to zero. Equal keys under the defaulted == must hash
// equal, so only fields that == also compares may be folded in.
std::size_t MeasurementKeyHash::operator()(const MeasurementKey& key) const {
  std::size_t seed = key.runs.size();
  for (const TextRun& run : key.runs) {
    combine(seed, std::hash<std::string>{}(run.text));
    combine(seed, std::hash<std::string>{}(run.symbolName));
    combine(seed, run.font.has_value());
    if (run.font) combine(seed, *run.font);
    combine(seed, run.color.has_value());
    if (run.color) combine(seed, *run.color);
  }
  combine(seed, key.options.font);
  combine(seed, key.options.tracking);
  combine(seed, key.options.lineLimit);
  combine(seed, key.options.minimumScaleFactor);
  combine(seed, static_cast<int>(key.options.alignment));
  combine(seed, key.options.tightening);
  combine(seed, key.proposal.width);
  combine(seed, key.proposal.height);
  return seed;
}

}  // namespace purrcast::ui::text
