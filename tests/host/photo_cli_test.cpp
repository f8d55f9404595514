// `photo set` and `photo check` as a user (or an attacker who can write into the container)
// meets them: planted symbolic links, a linked photo directory and a FIFO given as the photo.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/host_cli.h"

namespace {

namespace fs = std::filesystem;

class PhotoCli : public purrcast::testing::HostCli {
 protected:
  void SetUp() override {
    HostCli::SetUp();
    ASSERT_EQ(run("store demo").exitCode, 0);
    directory_ = groups_ / "group.com.m0rva.morva-weather.weather" / "CustomWidgetImages";
    // The demo photos, copied out of the container: the photos a user picks.
    outside_ = groups_ / "outside";
    fs::create_directories(outside_);
    fs::copy_file(directory_ / "demo-cat-slot1.jpg", outside_ / "cat.jpg");
    fs::copy_file(directory_ / "demo-cat-kawaii.png", outside_ / "cat.png");
  }

  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path directory_, outside_;
};

TEST_F(PhotoCli, SetWritesNothingThroughLinksPlantedInThePhotoDirectory) {
  // Links where the old code wrote its temporary file and where the photo goes.
  std::ofstream(outside_ / "victim-part") << "precious";
  std::ofstream(outside_ / "victim-photo") << "precious too";
  fs::create_symlink(outside_ / "victim-part", directory_ / "photo-1.jpg.part");
  fs::create_symlink(outside_ / "victim-photo", directory_ / "photo-1.jpg");
  const auto result = run("photo set 1 '" + (outside_ / "cat.jpg").string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(contents(outside_ / "victim-part"), "precious");
  EXPECT_EQ(contents(outside_ / "victim-photo"), "precious too");
  // The photo replaced the link instead of writing through it.
  EXPECT_FALSE(fs::is_symlink(directory_ / "photo-1.jpg"));
  EXPECT_EQ(contents(directory_ / "photo-1.jpg"), contents(outside_ / "cat.jpg"));
  EXPECT_EQ(run("photo check 1").exitCode, 0);
  // No temporary file is left behind (the planted link aside).
  for (const auto& entry : fs::directory_iterator(directory_)) {
    if (entry.path().filename() != "photo-1.jpg.part") {
      EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
  }
}

TEST_F(PhotoCli, LinkedPhotoDirectoryIsNeitherWrittenNorRead) {
  const fs::path elsewhere = groups_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::copy_file(outside_ / "cat.jpg", elsewhere / "demo-cat-slot1.jpg");
  fs::remove_all(directory_);
  fs::create_directory_symlink(elsewhere, directory_);
  EXPECT_EQ(run("photo set 2 '" + (outside_ / "cat.jpg").string() + "'").exitCode, 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
  // The widgets do not read through it either: slot 1 still names demo-cat-slot1.jpg.
  const auto check = run("photo check 1");
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_NE(check.out.find("symbolic link"), std::string::npos) << check.out;
  EXPECT_EQ(run("render CustomCatDisplayWidget --format tree --out -").exitCode, 0);
}

TEST_F(PhotoCli, FifoGivenAsThePhotoIsRefusedAtOnce) {
  const fs::path fifo = outside_ / "cat-pipe.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody writes to the FIFO: a blocking open would hang until the run's timeout (exit 124).
  const auto result = run("photo set 1 '" + fifo.string() + "'", true);
  EXPECT_EQ(result.exitCode, 2) << result.out;
  EXPECT_NE(result.out.find("is not a regular file"), std::string::npos) << result.out;
}

TEST_F(PhotoCli, CheckSaysWhichDecoderAndSourceGaveThePhoto) {
  ASSERT_EQ(run("photo set kawaii '" + (outside_ / "cat.png").string() + "'").exitCode, 0);
  const auto check = run("photo check kawaii");
  ASSERT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("slot kawaii: photo-kawaii.png"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("format: PNG"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("decoder: libpng"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("source: the whole picture"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("decoded: "), std::string::npos) << check.out;
  // For one family, exactly its pixels at 3x.
  const auto small = run("photo check kawaii --family systemSmall");
  EXPECT_NE(small.out.find("decoded: 474 x 474 pixels"), std::string::npos) << small.out;
  EXPECT_EQ(run("photo check kawaii --family accessoryInline").exitCode, 2);

  std::ofstream(directory_ / "photo-kawaii.png", std::ios::trunc) << "not a picture";
  const auto broken = run("photo check kawaii");
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.out.find("no photo: not an image"), std::string::npos) << broken.out;
}

}  // namespace
