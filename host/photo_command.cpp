// `photo set SLOT FILE`: copy a photo into the group container's photo directory and record its
// name under the slot's key, as the main application does when the user picks a photo, so the
// photo widgets can be tried with one's own cat. `photo check SLOT` says what the widget will see.
#include <CLI/CLI.hpp>
#include <array>
#include <fstream>
#include <iostream>
#include <map>
#include <system_error>

#include "host/host_options.h"
#include "images/image_decoding.h"
#include "images/jpeg_encoder.h"
#include "store/suite.h"
#include "widgets/photo/custom_image_store.h"

namespace purrcast::host {
namespace {

const std::map<std::string, std::string>& slotKeys() {
  static const std::map<std::string, std::string> keys = {
      {"1", "customCatWidgetImage_slot1_fileName"},
      {"2", "customCatWidgetImage_slot2_fileName"},
      {"3", "customCatWidgetImage_slot3_fileName"},
      {"kawaii", "kawaiiWidgetImage_fileName"},
      {"supercute", "superCuteCatWidgetImage_fileName"},
  };
  return keys;
}

const std::string& requireSlotKey(const std::string& slot) {
  auto found = slotKeys().find(slot);
  if (found == slotKeys().end()) throw CommandError(kUsage, "unknown slot \"" + slot + "\"; valid: 1, 2, 3, kawaii, supercute");
  return found->second;
}

images::ImageFormat formatOfFile(const std::string& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) throw CommandError(kUsage, "cannot read " + file);
  std::array<std::uint8_t, 16> leading{};
  input.read(reinterpret_cast<char*>(leading.data()), leading.size());
  return images::sniffFormat(std::span<const std::uint8_t>(leading.data(), std::size_t(input.gcount())));
}

std::string extensionFor(images::ImageFormat format) {
  switch (format) {
    case images::ImageFormat::png: return ".png";
    case images::ImageFormat::webp: return ".webp";
    case images::ImageFormat::heif: return ".heic";
    default: return ".jpg";
  }
}

// Writes the photo under a temporary name and renames it over the slot's file, so a widget never
// reads half a photo.
void installPhoto(const std::string& source, const std::filesystem::path& destination, bool convert) {
  const std::filesystem::path temporary = destination.string() + ".part";
  std::error_code error;
  if (convert) {
    // Pictures a widget cannot decode within its memory (HEIC, very large files) are stored as a
    // widget-sized JPEG instead, as the application would downsample them.
    images::DecodeOptions generous = widgetPhotoDecodeOptions();
    generous.maximumDecoderBytes = std::size_t(1) << 30;
    generous.maximumFileBytes = std::uintmax_t(1) << 31;
    images::DecodeResult decoded = images::decodeImageFile(source, generous);
    if (!decoded) {
      throw CommandError(kUsage, source + ": " + std::string(images::errorName(decoded.error())) + ": " + decoded.detail());
    }
    if (!images::writeJpeg(temporary, decoded.bitmap(), images::JpegEncoding{.quality = 90})) {
      throw CommandError(kFailure, "cannot write " + temporary.string());
    }
  } else {
    std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing, error);
    if (error) throw CommandError(kFailure, "cannot copy " + source + ": " + error.message());
  }
  std::filesystem::rename(temporary, destination, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw CommandError(kFailure, "cannot write " + destination.string());
  }
}

}  // namespace

void addPhotoCommands(CLI::App& app, HostOptions& options) {
  auto* photo = app.add_subcommand("photo", "Set the photos of the photo widgets (as the main application does)");
  photo->require_subcommand(1);

  auto* set = photo->add_subcommand("set", "Copy a photo into the container and record it for a slot");
  static std::string setSlot, setFile;
  set->add_option("slot", setSlot, "1, 2, 3, kawaii or supercute")->required();
  set->add_option("file", setFile, "A PNG, JPEG, WebP or HEIC photo")->required()->check(CLI::ExistingFile);
  set->callback([&options] {
    options.apply();
    const std::string& key = requireSlotKey(setSlot);
    const images::ImageFormat format = formatOfFile(setFile);
    if (format == images::ImageFormat::unknown) throw CommandError(kUsage, setFile + " is not a PNG, JPEG, WebP or HEIC photo");
    auto suite = store::Suite::openCreatingContainer(store::kAppGroupIdentifier);
    if (!suite) throw CommandError(kFailure, "cannot open the shared suite");
    const auto directory = customImagesDirectory(store::kAppGroupIdentifier);
    if (!directory) throw CommandError(kFailure, "cannot create the photo directory");
    // Check the photo the way the widget will decode it; convert what it could not.
    const images::DecodeResult asWidget = images::decodeImageFile(setFile, widgetPhotoDecodeOptions());
    if (!asWidget && asWidget.error() == images::DecodeError::corrupt) {
      throw CommandError(kUsage, setFile + ": " + asWidget.detail());
    }
    const bool convert = !asWidget;
    const std::string name = "photo-" + setSlot + (convert ? ".jpg" : extensionFor(format));
    installPhoto(setFile, *directory / name, convert);
    if (!suite->setString(key, name)) throw CommandError(kFailure, "the write of \"" + key + "\" failed");
    std::cout << "slot " << setSlot << ": " << (*directory / name).string() << (convert ? " (converted to JPEG)" : "")
              << "\n";
  });

  auto* check = photo->add_subcommand("check", "Say what a slot's widget finds: the photo's size or the problem");
  static std::string checkSlot;
  check->add_option("slot", checkSlot, "1, 2, 3, kawaii or supercute")->required();
  check->callback([&options] {
    options.apply();
    const std::string& key = requireSlotKey(checkSlot);
    auto suite = store::Suite::open(store::kAppGroupIdentifier);
    if (!suite) throw CommandError(kFailure, "no shared suite");
    const CustomImageLoad load = loadCustomImageExplained(*suite, key, store::kAppGroupIdentifier);
    if (!load.image) throw CommandError(kFailure, "slot " + checkSlot + ": no photo: " + load.problem);
    std::cout << "slot " << checkSlot << ": " << load.image->width << " x " << load.image->height << " pixels\n";
  });
}

}  // namespace purrcast::host
