#pragma once
// The user's cat photos: the "CustomWidgetImages" directory in the application group's container,
// and the photo a slot's key names, decoded for widget use. The extension only reads photos (and
// creates the empty directory when it is missing); every failure means "no photo".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "images/image_decoding.h"
#include "store/suite.h"
#include "toolkit/bitmap.h"
#include "toolkit/families.h"

namespace purrcast {

inline constexpr std::string_view kCustomImagesDirectoryName = "CustomWidgetImages";

// The photo directory of the group, created (with intermediates) when missing; none when the
// group has no container, the directory cannot be made, or "CustomWidgetImages" is a symbolic
// link (it could lead anywhere: photos are neither read from nor written to another directory).
std::optional<std::filesystem::path> customImagesDirectory(std::string_view appGroupID);

// The photo whose file name is stored under `fileNameKey`, decoded to widget size; nullptr when
// the key is absent, the name is not a plain file name of the directory, or the file is missing,
// unreadable, not an image or too large. With a family, the photo is decoded (and centre-cropped)
// for exactly that family's size at 3x; without, for every home-screen family.
ui::SharedBitmap loadCustomImage(const store::Suite& suite, std::string_view fileNameKey, std::string_view appGroupID,
                                 std::optional<ui::WidgetFamily> family = std::nullopt);

// The same, with how the photo was decoded or the reason when there is none (for the host's
// diagnostics and tests).
struct CustomImageLoad {
  ui::SharedBitmap image;
  std::string problem;   // empty when there is a photo
  std::string fileName;  // the stored name, once one was read
  images::ImageFormat format = images::ImageFormat::unknown;
  images::DecodeSummary summary;  // which decoder and source, as far as decoding got
};
CustomImageLoad loadCustomImageExplained(const store::Suite& suite, std::string_view fileNameKey,
                                         std::string_view appGroupID,
                                         std::optional<ui::WidgetFamily> family = std::nullopt);

// Decoded photos are kept, by their bytes and family, for the next widget that shows them: 32 MB
// by default, what an extension can spare. Tools that show the same photos across many stores
// (the scenario gallery and audit) give it more.
void setDecodedPhotoBudget(std::size_t bytes);
std::size_t decodedPhotoBudget();

// A stored name is outside input: only a plain name of one path component is accepted (not
// empty, no separator or NUL, not "." or "..").
bool isPlainPhotoFileName(std::string_view name);

// The file a plain name stands for, when it is a regular file that resolves (through any symbolic
// links) to a file directly inside the directory.
std::optional<std::filesystem::path> resolvePhotoFile(const std::filesystem::path& directory, std::string_view name);

// Decoding for widgets. For a home-screen family: covers that family at 3x and keeps the centre
// part it shows (the photo fills the widget). Otherwise: covers the large widget at 3x and keeps
// the centre part any family can show (from the large widget's 338:354 to the medium's 338:158).
images::DecodeOptions widgetPhotoDecodeOptions(std::optional<ui::WidgetFamily> family = std::nullopt);

}  // namespace purrcast
