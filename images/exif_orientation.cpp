/*
 * Reads the EXIF orientation tag through libexif, from an APP1 payload or from a bare
 * TIFF-structured block. A bare block gets the six-byte APP1 header put in front and then takes
 * the same path, so both forms end in one libexif parse of IFD 0, whose value goes through
 * normalisedOrientation.
 */
#include <algorithm>
#include <vector>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include "images/decode_plan.h"
#include "images/decoders.h"

namespace purrcast::images {

int exifOrientation(std::span<const std::uint8_t> exifPayload) {
  // Six header bytes plus the eight-byte TIFF header make 14, so anything shorter returns 1
  // without reaching libexif.
  if (exifPayload.size() < 14) return 1;
  ExifData* data = exif_data_new();
  if (data == nullptr) return 1;
  // Only IFD 0 matters; skip the maker notes, whose parsers are the riskiest part of libexif.
  exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_option(data, EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  exif_data_load_data(data, exifPayload.data(), static_cast<unsigned int>(exifPayload.size()));
  int orientation = 1;
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry != nullptr && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2) {
    orientation = exif_get_short(entry->data, exif_data_get_byte_order(data));
  }
  exif_data_unref(data);
  return normalisedOrientation(orientation);
}

int exifOrientationOfTiffBlock(std::span<const std::uint8_t> tiffBlock) {
  static constexpr std::uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  // Some writers keep the APP1 header in the block.
  if (tiffBlock.size() >= 6 && std::equal(std::begin(kHeader), std::end(kHeader), tiffBlock.begin())) {
    return exifOrientation(tiffBlock);
  }
  // The header goes into a copy, because the span cannot be extended in place.
  std::vector<std::uint8_t> payload(std::begin(kHeader), std::end(kHeader));
  payload.insert(payload.end(), tiffBlock.begin(), tiffBlock.end());
  return exifOrientation(payload);
}

}  // namespace purrcast::images
