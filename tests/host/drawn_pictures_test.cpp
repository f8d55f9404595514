// The gallery's pictures: one that draws what an earlier one drew is linked to its file, and a
// later run never writes through such a link (or a symbolic one) into another picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/drawn_pictures.h"
#include "toolkit/view.h"

namespace purrcast::host {
namespace {

std::string contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class DrawnPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so after the assertion `pattern` names a
    // newly created, empty directory; each test therefore writes into a gallery of its own that
    // TearDown removes with everything in it.
    std::string pattern = (std::filesystem::temp_directory_path() / "purrcast-drawn-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // One small family at scale 1 is used for both the layout and the write, so equal texts give
  // equal drawings.
  static ui::RenderRequest request() {
    ui::RenderRequest request;
    request.family = ui::WidgetFamily::systemSmall;
    request.scale = 1;
    return request;
  }
  // Two cards with the same text are the same drawing, while "Paris" and "Oslo" differ.
  static ui::WidgetLayout card(const std::string& text) {
    return ui::layoutWidget(ui::ZStack({ui::ColorView(ui::Color::rgb(0.2, 0.4, 0.8)), ui::Text(text)}), request());
  }

  std::filesystem::path directory_;
};

TEST_F(DrawnPicturesTest, TheSameDrawingIsLinkedAndALaterRunDoesNotWriteThroughTheLink) {
  {
    DrawnPictures run;
    run.write(card("Paris"), request(), directory_ / "light.png");
    run.write(card("Paris"), request(), directory_ / "dark.png");
    run.write(card("Oslo"), request(), directory_ / "other.png");
    // Only dark.png repeats an earlier drawing (light.png), so exactly one write is counted as
    // reused.
    EXPECT_EQ(run.reused(), 1);
  }
  // dark.png and light.png share one file, giving two links; other.png stands alone.
  EXPECT_EQ(std::filesystem::hard_link_count(directory_ / "dark.png"), 2u);
  EXPECT_EQ(std::filesystem::hard_link_count(directory_ / "other.png"), 1u);
  const std::string paris = contents(directory_ / "dark.png");
  // Bytes 1 to 3 of a PNG signature spell "PNG".
  EXPECT_EQ(paris.substr(1, 3), "PNG");
  EXPECT_NE(contents(directory_ / "other.png"), paris);

  // light.png is still linked to dark.png here, so writing Oslo must replace light.png's own
  // entry; writing into the shared file would turn dark.png into Oslo too.
  DrawnPictures nextRun;
  nextRun.write(card("Oslo"), request(), directory_ / "light.png");
  EXPECT_EQ(contents(directory_ / "dark.png"), paris);
  EXPECT_EQ(contents(directory_ / "light.png"), contents(directory_ / "other.png"));
}

TEST_F(DrawnPicturesTest, ASymbolicLinkIsReplacedNotFollowed) {
  const std::filesystem::path outside = directory_ / "outside.txt";
  // The temporary stream writes and closes at the end of this statement.
  std::ofstream(outside) << "keep me";
  std::filesystem::create_directory(directory_ / "gallery");
  // The picture's path is a link pointing outside the gallery.
  std::filesystem::create_symlink(outside, directory_ / "gallery" / "picture.png");
  DrawnPictures run;
  run.write(card("Paris"), request(), directory_ / "gallery" / "picture.png");
  EXPECT_EQ(contents(outside), "keep me");
  EXPECT_FALSE(std::filesystem::is_symlink(directory_ / "gallery" / "picture.png"));
  EXPECT_EQ(contents(directory_ / "gallery" / "picture.png").substr(1, 3), "PNG");
}

}  // namespace
}  // namespace purrcast::host
