#pragma once
// Helpers for the photo widget tests: a fixed clock and random source, a throwaway group with a
// snapshot, photo files, render requests and the texts of a laid-out widget.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/suite.h"
#include "tests/support/temporary_groups.h"
#include "timeline/clock.h"
#include "timeline/random_source.h"
#include "toolkit/render.h"

namespace purrcast::photo_testing {

// 14 November 2023, 12:00 UTC.
inline constexpr Date kNow = 1'699'963'200;

class FixedWorld {
 public:
  explicit FixedWorld(Date date = kNow, std::uint64_t seed = 3);
  ~FixedWorld();
  FixedWorld(const FixedWorld&) = delete;
  FixedWorld& operator=(const FixedWorld&) = delete;

 private:
  FixedClock clock_;
  SeededRandomSource random_;
};

// A snapshot with weather, a city and a theme.
std::map<std::string, store::Value> weatherSnapshot();

// The photo directory of the temporary group (created).
std::filesystem::path photoDirectory();
// Writes a small JPEG cat photo named `name` into the photo directory.
void writeTestPhoto(const std::string& name, int width = 600, int height = 450);

ui::RenderRequest requestFor(ui::WidgetFamily family, ui::ColorScheme scheme);

// Texts (text and pixel-lettering nodes) and symbol names of a laid-out view.
std::vector<std::string> textsOf(const ui::View& view, const ui::RenderRequest& request);
std::vector<std::string> symbolsOf(const ui::View& view, const ui::RenderRequest& request);
bool contains(const std::vector<std::string>& items, const std::string& item);

}  // namespace purrcast::photo_testing
