#pragma once
// PNG pictures a gallery run has written, by what they draw. A widget that draws exactly what an
// earlier one drew (an accessory that shows the same in two scenarios, a light and a dark picture
// of a widget that ignores the scheme) is linked to the earlier file instead of being drawn and
// encoded again: about a third of a scenario gallery.
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "system/content_hash.h"
#include "toolkit/render.h"

namespace purrcast::host {

class DrawnPictures {
 public:
  // Writes the laid-out widget to `path` as PNG, or links it to an earlier picture that draws the
  // same. Never writes into a file linked to another (an earlier run's). Throws when it cannot.
  void write(const ui::WidgetLayout& widget, const ui::RenderRequest& request, const std::filesystem::path& path);

  int reused() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<system::ContentHash, std::filesystem::path, system::ContentHashHasher> written_;
  int reused_ = 0;
};

}  // namespace purrcast::host
