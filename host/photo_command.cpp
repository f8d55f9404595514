// `photo set SLOT FILE`: copy a photo into the group container's photo directory and record its
// name under the slot's key, as the main application does when the user picks a photo, so the
// photo widgets can be tried with one's own cat. `photo check SLOT` says what the widget finds:
// the format, the decoder and the part of the file it decoded, the decoded size, or the reason
// there is no photo.
//
// The photo directory is outside input too: `photo set` writes only inside a real directory
// (never through a symbolic link), into a temporary file it creates itself (never one planted
// under the name), and renames that over the slot's photo.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <array>
#include <cerrno>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <system_error>

#include "host/host_options.h"
#include "images/image_decoding.h"
#include "images/jpeg_encoder.h"
#include "store/suite.h"
#include "toolkit/families.h"
#include "toolkit/widget_container.h"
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

std::string systemError() { return std::generic_category().message(errno); }

class Descriptor {
 public:
  explicit Descriptor(int descriptor = -1) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// The photo the user gave: a regular file, opened without blocking (a FIFO or a device would
// otherwise hold the command), no longer than a photo may be.
int openSource(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) throw CommandError(kUsage, "cannot read " + path + ": " + systemError());
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    throw CommandError(kUsage, path + " is not a regular file");
  }
  if (std::uintmax_t(status.st_size) > images::DecodeOptions{}.maximumFileBytes) {
    ::close(descriptor);
    throw CommandError(kUsage, path + " is too large for a photo");
  }
  return descriptor;
}

images::ImageFormat formatOf(int descriptor) {
  std::array<std::uint8_t, 32> leading{};
  const ssize_t got = ::pread(descriptor, leading.data(), leading.size(), 0);
  return images::sniffFormat(std::span<const std::uint8_t>(leading.data(), got > 0 ? std::size_t(got) : 0));
}

std::string extensionFor(images::ImageFormat format) {
  switch (format) {
    case images::ImageFormat::png: return ".png";
    case images::ImageFormat::webp: return ".webp";
    case images::ImageFormat::heif: return ".heic";
    case images::ImageFormat::gif: return ".gif";
    case images::ImageFormat::tiff: return ".tif";
    case images::ImageFormat::bmp: return ".bmp";
    default: return ".jpg";
  }
}

bool writeAll(int descriptor, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(descriptor, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    length -= std::size_t(written);
  }
  return true;
}

// A file the command creates itself in the photo directory: exclusively (an existing entry of
// that name, a planted symbolic link included, is never opened), removed unless kept.
class TemporaryPhoto {
 public:
  TemporaryPhoto(int directory, const std::string& slot) : directory_(directory) {
    std::random_device random;
    for (int attempt = 0; attempt < 16 && descriptor_ < 0; ++attempt) {
      name_ = ".photo-" + slot + "-" + std::to_string(random()) + ".part";
      descriptor_ = ::openat(directory_, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (descriptor_ < 0 && errno != EEXIST) break;
    }
    if (descriptor_ < 0) throw CommandError(kFailure, "cannot create a file in the photo directory: " + systemError());
  }
  TemporaryPhoto(const TemporaryPhoto&) = delete;
  TemporaryPhoto& operator=(const TemporaryPhoto&) = delete;
  ~TemporaryPhoto() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!kept_) ::unlinkat(directory_, name_.c_str(), 0);
  }
  int descriptor() const { return descriptor_; }

  void copyFrom(int source) {
    std::array<char, 1 << 16> buffer{};
    for (;;) {
      const ssize_t got = ::read(source, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw CommandError(kFailure, "cannot read the photo: " + systemError());
      if (got == 0) break;
      if (!writeAll(descriptor_, buffer.data(), std::size_t(got))) throw CommandError(kFailure, "cannot write the photo: " + systemError());
    }
  }
  void write(const std::string& bytes) {
    if (!writeAll(descriptor_, bytes.data(), bytes.size())) throw CommandError(kFailure, "cannot write the photo: " + systemError());
  }
  // Replaces `name` in the directory (a file or a link of that name is replaced, not followed).
  void keepAs(const std::string& name) {
    if (::fsync(descriptor_) != 0 || ::renameat(directory_, name_.c_str(), directory_, name.c_str()) != 0) {
      throw CommandError(kFailure, "cannot write " + name + ": " + systemError());
    }
    kept_ = true;
  }

 private:
  int directory_;
  int descriptor_ = -1;
  std::string name_;
  bool kept_ = false;
};

// The photo directory, opened as a directory and never through a symbolic link.
int openPhotoDirectory() {
  const auto directory = customImagesDirectory(store::kAppGroupIdentifier);
  if (!directory) throw CommandError(kFailure, "the photo directory cannot be used (missing, or a symbolic link)");
  const int descriptor = ::open(directory->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) throw CommandError(kFailure, "the photo directory cannot be opened: " + systemError());
  return descriptor;
}

std::string describe(const images::DecodeResult& result) {
  return std::string(images::errorName(result.error())) + ": " + result.detail();
}

}  // namespace

void addPhotoCommands(CLI::App& app, HostOptions& options) {
  auto* photo = app.add_subcommand("photo", "Set the photos of the photo widgets (as the main application does)");
  photo->require_subcommand(1);

  auto* set = photo->add_subcommand("set", "Copy a photo into the container and record it for a slot");
  static std::string setSlot, setFile;
  set->add_option("slot", setSlot, "1, 2, 3, kawaii or supercute")->required();
  set->add_option("file", setFile, "A JPEG, PNG, HEIC, WebP, GIF, TIFF or BMP photo")->required();
  set->callback([&options] {
    options.apply();
    const std::string& key = requireSlotKey(setSlot);
    const Descriptor source(openSource(setFile));
    const images::ImageFormat format = formatOf(source.get());
    if (format == images::ImageFormat::unknown) {
      throw CommandError(kUsage, setFile + " is not a JPEG, PNG, HEIC, WebP, GIF, TIFF or BMP photo");
    }
    auto suite = store::Suite::openCreatingContainer(store::kAppGroupIdentifier);
    if (!suite) throw CommandError(kFailure, "cannot open the shared suite");
    const Descriptor directory(openPhotoDirectory());
    // The copy is checked the way the widget will decode it: what is checked is what is installed.
    TemporaryPhoto copy(directory.get(), setSlot);
    copy.copyFrom(source.get());
    const images::DecodeResult asWidget = images::decodeImageDescriptor(copy.descriptor(), setFile, widgetPhotoDecodeOptions());
    if (asWidget) {
      const std::string name = "photo-" + setSlot + extensionFor(format);
      copy.keepAs(name);
      if (!suite->setString(key, name)) throw CommandError(kFailure, "the write of \"" + key + "\" failed");
      std::cout << "slot " << setSlot << ": " << name << "\n";
      return;
    }
    if (asWidget.error() != images::DecodeError::tooLarge && asWidget.error() != images::DecodeError::unsupported) {
      throw CommandError(kUsage, setFile + ": " + describe(asWidget));
    }
    // A photo no widget can decode in its memory (a large lossless WebP) is stored as a
    // widget-sized JPEG instead, as the application would downsample it.
    images::DecodeOptions generous = widgetPhotoDecodeOptions();
    generous.maximumDecoderBytes = std::size_t(1) << 30;
    const images::DecodeResult decoded = images::decodeImageDescriptor(copy.descriptor(), setFile, generous);
    if (!decoded) throw CommandError(kUsage, setFile + ": " + describe(decoded));
    const std::string jpeg = images::encodeJpeg(decoded.bitmap(), images::JpegEncoding{.quality = 90});
    if (jpeg.empty()) throw CommandError(kFailure, "cannot convert " + setFile);
    TemporaryPhoto converted(directory.get(), setSlot);
    converted.write(jpeg);
    const std::string name = "photo-" + setSlot + ".jpg";
    converted.keepAs(name);
    if (!suite->setString(key, name)) throw CommandError(kFailure, "the write of \"" + key + "\" failed");
    std::cout << "slot " << setSlot << ": " << name << " (converted to JPEG: " << asWidget.detail() << ")\n";
  });

  auto* check = photo->add_subcommand("check", "Say what a slot's widget finds: how its photo decodes, or the problem");
  static std::string checkSlot, checkFamily;
  check->add_option("slot", checkSlot, "1, 2, 3, kawaii or supercute")->required();
  check->add_option("--family", checkFamily, "Decode as for this home-screen family (systemSmall, systemMedium, "
                                             "systemLarge); else for every family");
  check->callback([&options] {
    options.apply();
    const std::string& key = requireSlotKey(checkSlot);
    std::optional<ui::WidgetFamily> family;
    if (!checkFamily.empty()) {
      family = ui::widgetFamilyNamed(checkFamily);
      if (!family || !ui::isHomeScreen(*family)) {
        throw CommandError(kUsage, "unknown family \"" + checkFamily + "\"; valid: systemSmall, systemMedium, systemLarge");
      }
    }
    auto suite = store::Suite::open(store::kAppGroupIdentifier);
    if (!suite) throw CommandError(kFailure, "no shared suite");
    const CustomImageLoad load = loadCustomImageExplained(*suite, key, store::kAppGroupIdentifier, family);
    std::cout << "slot " << checkSlot << ": " << (load.fileName.empty() ? "no file name stored" : load.fileName) << "\n";
    const images::DecodeSummary& summary = load.summary;
    if (load.format != images::ImageFormat::unknown) {
      std::cout << "  format: " << images::formatName(load.format);
      if (summary.storedWidth > 0) std::cout << ", " << summary.storedWidth << " x " << summary.storedHeight << " pixels";
      if (summary.orientation != 1) std::cout << ", EXIF orientation " << summary.orientation;
      std::cout << "\n";
    }
    if (!summary.decoder.empty()) std::cout << "  decoder: " << summary.decoder << "\n";
    if (!summary.source.empty()) std::cout << "  source: " << summary.source << "\n";
    if (!load.image) {
      std::cout << "  no photo: " << load.problem << "\n";
      throw CommandError(kFailure, "slot " + checkSlot + " has no photo");
    }
    std::cout << "  decoded: " << load.image->width << " x " << load.image->height << " pixels, upright\n";
  });
}

}  // namespace purrcast::host
