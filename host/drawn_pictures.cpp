#include "host/drawn_pictures.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "toolkit/drawing_fingerprint.h"

namespace purrcast::host {

void DrawnPictures::write(const ui::WidgetLayout& widget, const ui::RenderRequest& request,
                          const std::filesystem::path& path) {
  const system::ContentHash fingerprint = ui::drawingFingerprint(widget, request);
  std::optional<std::filesystem::path> earlier;
  {
    std::lock_guard lock(mutex_);
    if (auto found = written_.find(fingerprint); found != written_.end()) earlier = found->second;
  }
  // The file in the way goes when a link takes its place, and when it is a symbolic link or a file
  // an earlier run linked to another picture: neither is written through. A plain file is
  // rewritten where it is.
  std::error_code error;
  const bool symbolicLink = std::filesystem::is_symlink(path, error);
  const std::uintmax_t links = std::filesystem::hard_link_count(path, error);
  if (earlier || symbolicLink || (!error && links > 1)) std::filesystem::remove(path, error);

  if (earlier) {
    std::filesystem::create_hard_link(*earlier, path, error);
    if (error) std::filesystem::copy_file(*earlier, path, error);
    if (!error) {
      std::lock_guard lock(mutex_);
      ++reused_;
      return;
    }
    std::filesystem::remove(path, error);  // drawn below instead
  }

  const ui::RenderedImage image = ui::renderLaidOutWidget(widget, request);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot create " + path.filename().string());
  if (!ui::writePng(image.bitmap, file) || !file.flush()) throw std::runtime_error("cannot write " + path.filename().string());
  std::lock_guard lock(mutex_);
  written_.emplace(fingerprint, path);
}

int DrawnPictures::reused() const {
  std::lock_guard lock(mutex_);
  return reused_;
}

}  // namespace purrcast::host
