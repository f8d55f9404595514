#include "widgets/photo/custom_image_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <system_error>

#include "system/content_hash.h"
#include "system/file_descriptor.h"
#include "system/recently_used_cache.h"
#include "toolkit/widget_container.h"

namespace purrcast {

std::optional<std::filesystem::path> customImagesDirectory(std::string_view appGroupID) {
  auto container = store::containerDirectory(appGroupID);
  std::error_code error;
  if (!container || !std::filesystem::is_directory(*container, error)) return std::nullopt;
  std::filesystem::path directory = *container / std::string(kCustomImagesDirectoryName);
  if (!std::filesystem::exists(std::filesystem::symlink_status(directory, error))) {
    std::filesystem::create_directory(directory, error);
    if (error) return std::nullopt;
  }
  // A symbolic link (even to a directory) is refused: it could lead outside the container.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(directory, error))) return std::nullopt;
  return directory;
}

bool isPlainPhotoFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> resolvePhotoFile(const std::filesystem::path& directory, std::string_view name) {
  if (!isPlainPhotoFileName(name)) return std::nullopt;
  std::error_code error;
  const std::filesystem::path candidate = directory / std::string(name);
  if (!std::filesystem::exists(candidate, error)) return std::nullopt;
  const std::filesystem::path resolved = std::filesystem::canonical(candidate, error);
  if (error) return std::nullopt;
  const std::filesystem::path resolvedDirectory = std::filesystem::canonical(directory, error);
  if (error || resolved.parent_path() != resolvedDirectory) return std::nullopt;
  // Only regular files: a directory or a FIFO is no photo (and a FIFO would block the read).
  if (!std::filesystem::is_regular_file(resolved, error)) return std::nullopt;
  return resolved;
}

images::DecodeOptions widgetPhotoDecodeOptions(std::optional<ui::WidgetFamily> family) {
  // The phone draws widgets at 3 pixels a point.
  constexpr double kScale = 3;
  images::DecodeOptions options;
  if (family && ui::isHomeScreen(*family)) {
    const ui::Size size = ui::familyMetrics(*family).size;
    options.coverWidth = static_cast<int>(size.width * kScale);
    options.coverHeight = static_cast<int>(size.height * kScale);
    options.minimumAspect = options.maximumAspect = size.width / size.height;
    return options;
  }
  options.coverWidth = 1014;
  options.coverHeight = 1062;
  options.minimumAspect = 338.0 / 354.0;
  options.maximumAspect = 338.0 / 158.0;
  return options;
}

namespace {

// Decoded photos, by the file's content and the family decoded for. A gallery or an audit asks
// for the same photo in every scheme, mode and screen, and the scenarios share their photos through
// links and copies; a decode costs more than drawing the widget. Hashing the bytes (a few
// gigabytes a second) is what makes a photo replaced by renaming or rewritten where it is, even
// within one tick of the file system's clock, a new photo.
struct PhotoIdentity {
  system::ContentHash content;
  std::uint64_t size = 0;
  int family = -1;
  bool operator==(const PhotoIdentity&) const = default;
};

// The open photo file, with its identity when it could be read whole.
struct OpenPhoto {
  system::FileDescriptor file;
  std::optional<PhotoIdentity> identity;
  struct stat status {};
};

// Opens without following a FIFO's promise of data (O_NONBLOCK) and hashes the mapped file; the
// decoder then reads the same open file, so the identity names what was decoded unless someone
// writes into it meanwhile (checked after).
OpenPhoto openPhoto(const std::filesystem::path& path, std::optional<ui::WidgetFamily> family) {
  OpenPhoto photo;
  photo.file = system::FileDescriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (photo.file.get() < 0 || ::fstat(photo.file.get(), &photo.status) != 0) return photo;
  const auto size = static_cast<std::uint64_t>(photo.status.st_size);
  if (!S_ISREG(photo.status.st_mode) || size == 0 || size > images::DecodeOptions{}.maximumFileBytes) return photo;
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, photo.file.get(), 0);
  if (mapped == MAP_FAILED) return photo;
  const system::ContentHash content = system::hashContent({static_cast<const std::byte*>(mapped), size});
  ::munmap(mapped, size);
  photo.identity = PhotoIdentity{content, size, family ? static_cast<int>(*family) : -1};
  return photo;
}

bool unchangedSince(const OpenPhoto& photo) {
  struct stat now {};
  return ::fstat(photo.file.get(), &now) == 0 && now.st_size == photo.status.st_size &&
         now.st_mtim.tv_sec == photo.status.st_mtim.tv_sec && now.st_mtim.tv_nsec == photo.status.st_mtim.tv_nsec;
}

// Bounded by the pixels it holds, not a count: a few large-widget photos fill it.
constexpr std::size_t kDecodedPhotoBytes = 32u << 20;

system::RecentlyUsedCache<PhotoIdentity, CustomImageLoad>& decodedPhotos() {
  static system::RecentlyUsedCache<PhotoIdentity, CustomImageLoad> cache(SIZE_MAX, kDecodedPhotoBytes);
  return cache;
}

}  // namespace

CustomImageLoad loadCustomImageExplained(const store::Suite& suite, std::string_view fileNameKey,
                                         std::string_view appGroupID, std::optional<ui::WidgetFamily> family) {
  CustomImageLoad load;
  const std::optional<std::string> name = suite.string(fileNameKey);
  if (!name) {
    load.problem = "no file name is stored under \"" + std::string(fileNameKey) + "\"";
    return load;
  }
  load.fileName = *name;
  const auto directory = customImagesDirectory(appGroupID);
  if (!directory) {
    const auto container = store::containerDirectory(appGroupID);
    std::error_code error;
    const bool link = container && std::filesystem::is_symlink(*container / std::string(kCustomImagesDirectoryName), error);
    load.problem = link ? "the photo directory is a symbolic link, not a directory" : "the photo directory is not available";
    return load;
  }
  if (!isPlainPhotoFileName(*name)) {
    load.problem = "the stored file name is not a plain file name";
    return load;
  }
  const auto file = resolvePhotoFile(*directory, *name);
  if (!file) {
    load.problem = "no photo file of that name in the photo directory";
    return load;
  }
  const OpenPhoto photo = openPhoto(*file, family);
  const std::optional<PhotoIdentity>& identity = photo.identity;
  if (identity) {
    if (auto cached = decodedPhotos().find(*identity)) {
      cached->fileName = *name;
      return std::move(*cached);
    }
  }
  images::DecodeResult decoded =
      photo.file.get() >= 0 ? images::decodeImageDescriptor(photo.file.get(), file->string(), widgetPhotoDecodeOptions(family))
                            : images::decodeImageFile(*file, widgetPhotoDecodeOptions(family));
  load.format = decoded.format();
  load.summary = decoded.summary();
  if (!decoded) {
    load.problem = std::string(images::errorName(decoded.error())) + ": " + decoded.detail();
    return load;
  }
  load.image = std::make_shared<const ui::Bitmap>(decoded.takeBitmap());
  if (identity && unchangedSince(photo)) decodedPhotos().add(*identity, load, load.image->pixels.size() * sizeof(std::uint32_t));
  return load;
}

void setDecodedPhotoBudget(std::size_t bytes) { decodedPhotos().setMaximumBytes(bytes); }
std::size_t decodedPhotoBudget() { return decodedPhotos().maximumBytes(); }

ui::SharedBitmap loadCustomImage(const store::Suite& suite, std::string_view fileNameKey, std::string_view appGroupID,
                                 std::optional<ui::WidgetFamily> family) {
  return loadCustomImageExplained(suite, fileNameKey, appGroupID, family).image;
}

}  // namespace purrcast
