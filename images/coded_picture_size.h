#pragma once
// The size a HEIF item's codec will allocate. libheif trusts the picture's coded parameter sets
// (an HEVC sequence parameter set, an AV1 sequence header), not its "ispe" property, and never
// compares the two: a file claiming 64 x 64 whose parameter set says 30,000 x 30,000 makes the
// codec allocate gigabytes. The decoder reads those sizes itself before handing libheif anything.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace purrcast::images::heif {

struct CodedSize {
  std::uint32_t width = 0, height = 0;
  std::uint64_t pixels() const { return std::uint64_t(width) * std::uint64_t(height); }
};

// The largest picture any parameter set declares in the item's codec configuration box ("hvcC"
// for "hvc1", "av1C" for "av01"; may be empty) and in its coded data. {0, 0} when none does;
// nothing when one cannot be read, or for another item type.
std::optional<CodedSize> largestCodedSize(std::string_view itemType, std::span<const std::uint8_t> configurationBox,
                                          std::span<const std::uint8_t> data);

}  // namespace purrcast::images::heif
