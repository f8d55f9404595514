/*
 * Tests how a user's photo is found, checked and decoded for the photo widgets. A slot key in the
 * shared store names a file inside the group's CustomWidgetImages directory, and that directory is
 * created only once a load gets past the key. loadCustomImage refuses names that do not lead to a
 * readable file within that directory. It decodes the file to the pixels a widget family shows and
 * keeps decoded bitmaps in a cache bounded by a byte budget. loadCustomImageExplained returns the
 * same result along with the file name, decoder and problem text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "images/jpeg_encoder.h"
#include "images/picture_writers.h"
#include "photo_test_support.h"
#include "widgets/photo/custom_image_store.h"
#include "widgets/photo/photo_providers.h"

namespace purrcast {
namespace {

using photo_testing::FixedWorld;
using photo_testing::photoDirectory;
using photo_testing::writeTestPhoto;
using testing::TemporaryGroups;

// Keys of the first two photo slots; each stored value is a bare file name inside the photo
// directory.
constexpr const char* kSlot1 = "customCatWidgetImage_slot1_fileName";
constexpr const char* kSlot2 = "customCatWidgetImage_slot2_fileName";

TEST(CustomImagesDirectory, IsCreatedOnFirstUseInsideTheContainer) {
  TemporaryGroups groups;
  ASSERT_TRUE(groups.suite());
  // The directory sits in the container folder named after the group, under the temporary root.
  const auto expected = groups.root() / std::string(store::kAppGroupIdentifier) / "CustomWidgetImages";
  EXPECT_FALSE(std::filesystem::exists(expected));
  auto directory = customImagesDirectory(store::kAppGroupIdentifier);
  ASSERT_TRUE(directory.has_value());
  EXPECT_EQ(*directory, expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
}

TEST(CustomImagesDirectory, NoContainerMeansNoDirectory) {
  TemporaryGroups groups;  // no suite opened: the container does not exist
  EXPECT_FALSE(customImagesDirectory(store::kAppGroupIdentifier).has_value());
  // A group identifier that climbs out of the root with .. is refused as well.
  EXPECT_FALSE(customImagesDirectory("../escape").has_value());
}

TEST(LoadCustomImage, StoredPhotoIsDecodedForWidgets) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  writeTestPhoto("cat.jpg", 2000, 1500);
  suite->setString(kSlot1, "cat.jpg");
  ui::SharedBitmap photo = loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier);
  ASSERT_TRUE(photo);
  // Without a family the photo keeps its shape and is scaled by 1062 / 1500, so the 2000-pixel
  // width becomes 1416.
  EXPECT_EQ(photo->width, 1416);
  EXPECT_EQ(photo->height, 1062);
}

TEST(LoadCustomImage, FamilyGetsExactlyThePixelsItShows) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  writeTestPhoto("cat.jpg", 2000, 1500);
  suite->setString(kSlot1, "cat.jpg");
  const struct {
    ui::WidgetFamily family;
    int width, height;
  } cases[] = {{ui::WidgetFamily::systemSmall, 474, 474},
               {ui::WidgetFamily::systemMedium, 1014, 474},
               {ui::WidgetFamily::systemLarge, 1014, 1062}};
  for (const auto& test : cases) {
    ui::SharedBitmap photo = loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier, test.family);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->width, test.width);
    EXPECT_EQ(photo->height, test.height);
  }
}

ui::Bitmap flatPhoto(std::uint32_t colour) {
  ui::Bitmap bitmap;
  bitmap.width = 800;
  bitmap.height = 600;
  // A single colour over the whole picture survives JPEG compression up to a small rounding error,
  // so one pixel tells which file was decoded.
  bitmap.pixels.assign(800 * 600, colour);
  return bitmap;
}

// Decoded photos are kept for the next widget that shows the same file, but a photo the
// application replaces (by renaming a new file over it, or by rewriting it) is decoded again.
TEST(LoadCustomImage, AReplacedPhotoIsDecodedAgain) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  writeTestPhoto("cat.jpg", 2000, 1500);
  suite->setString(kSlot1, "cat.jpg");
  const auto small = ui::WidgetFamily::systemSmall;
  const ui::SharedBitmap first = loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier, small);
  ASSERT_TRUE(first);
  // The same file and family return the very same bitmap from the cache, while another family is
  // decoded separately.
  EXPECT_EQ(loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier, small), first);
  EXPECT_NE(loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier, ui::WidgetFamily::systemLarge), first);

  ASSERT_TRUE(images::writeJpeg(photoDirectory() / "new.jpg", flatPhoto(0xFF2050E0)));
  // Renaming puts a new file at the same path, so the cache must notice that the path now names
  // different contents.
  std::filesystem::rename(photoDirectory() / "new.jpg", photoDirectory() / "cat.jpg");
  const ui::SharedBitmap renamed = loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier, small);
  ASSERT_TRUE(renamed);
  // Only the low byte is compared: 0xFF2050E0 ends in 0xE0, and the tolerance of 2 absorbs JPEG
  // loss.
  EXPECT_NEAR(renamed->pixels[renamed->pixels.size() / 2] & 0xFF, 0xE0u, 2);

  // Writing in place keeps the path but changes the bytes, which must also bring a fresh decode.
  ASSERT_TRUE(images::writeJpeg(photoDirectory() / "cat.jpg", flatPhoto(0xFFE05020)));  // rewritten where it is
  const ui::SharedBitmap rewritten = loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier, small);
  ASSERT_TRUE(rewritten);
  EXPECT_NEAR(rewritten->pixels[rewritten->pixels.size() / 2] & 0xFF, 0x20u, 2);
}

// The same bytes are the same photo wherever they lie (scenarios link and copy theirs), and the
// budget bounds what is kept.
TEST(LoadCustomImage, TheSameBytesUnderAnotherNameAreDecodedOnce) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  writeTestPhoto("cat.jpg", 1800, 1200);
  std::filesystem::copy_file(photoDirectory() / "cat.jpg", photoDirectory() / "copy.jpg");
  suite->setString(kSlot1, "cat.jpg");
  suite->setString(kSlot2, "copy.jpg");
  const auto large = ui::WidgetFamily::systemLarge;
  const ui::SharedBitmap original = loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier, large);
  ASSERT_TRUE(original);
  // A byte-identical copy under another name returns the bitmap decoded for the first file, yet
  // the explained load still reports copy.jpg as the file read.
  EXPECT_EQ(loadCustomImage(*suite, kSlot2, store::kAppGroupIdentifier, large), original);
  EXPECT_EQ(loadCustomImageExplained(*suite, kSlot2, store::kAppGroupIdentifier, large).fileName, "copy.jpg");

  const std::size_t budget = decodedPhotoBudget();
  // Pixels are 32-bit, so the bitmap takes pixels × 4 bytes: for 1014 × 1062 that is 4,307,472. A
  // budget one byte lower can hold no such photo, so the next load must decode again.
  setDecodedPhotoBudget(original->pixels.size() * 4 - 1);  // lets it go, and keeps no photo that size
  EXPECT_NE(loadCustomImage(*suite, kSlot2, store::kAppGroupIdentifier, large), original);
  // The old budget is put back so later tests see the usual cache size.
  setDecodedPhotoBudget(budget);
}

TEST(LoadCustomImage, AbsentKeyGivesNoPhotoAndDoesNotLookForTheDirectory) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  EXPECT_FALSE(loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier));
  // An absent key stops before the directory is looked up, so the folder is never created.
  EXPECT_FALSE(std::filesystem::exists(groups.root() / std::string(store::kAppGroupIdentifier) / "CustomWidgetImages"));
}

TEST(LoadCustomImage, MissingFileGivesNoPhotoAndLeavesTheDirectory) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  suite->setString(kSlot1, "gone.jpg");
  EXPECT_FALSE(loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier));
  // A missing file still counts as first use, so the directory exists afterwards.
  EXPECT_TRUE(std::filesystem::is_directory(photoDirectory()));
}

// Every stored name that is not a plain file of the photo directory is refused, even when the
// file it points at is a perfectly good photo.
TEST(LoadCustomImage, HostileFileNamesGiveNoPhoto) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  const std::filesystem::path directory = photoDirectory();
  const std::filesystem::path container = directory.parent_path();
  writeTestPhoto("inside.jpg");
  // Makes one good photo reachable in many ways. Copies sit in the container beside the directory,
  // in a subdirectory and outside the container, and links and a FIFO sit inside the directory.
  std::filesystem::copy_file(directory / "inside.jpg", container / "x");
  std::filesystem::create_directories(directory / "a");
  std::filesystem::copy_file(directory / "inside.jpg", directory / "a" / "b");
  std::filesystem::copy_file(directory / "inside.jpg", groups.root() / "outside.jpg");
  std::filesystem::create_symlink(groups.root() / "outside.jpg", directory / "escape.jpg");
  // A relative link target is resolved from the link's own directory, so ../x reaches the copy in
  // the container.
  std::filesystem::create_symlink("../x", directory / "relative-escape.jpg");
  std::filesystem::create_symlink(directory / "inside.jpg", directory / "alias.jpg");
  // 0600 gives the owner read and write; opening a FIFO for reading waits for a writer.
  ASSERT_EQ(::mkfifo((directory / "pipe.jpg").c_str(), 0600), 0);

  const struct {
    std::string name;
    bool photo;
  } cases[] = {
      {"inside.jpg", true},
      {"alias.jpg", true},  // a link that stays inside the directory is fine
      {"../x", false},
      {"a/b", false},
      {"..", false},
      {".", false},
      {"", false},
      {(directory / "inside.jpg").string(), false},  // an absolute path is not a file name
      {"escape.jpg", false},
      {"relative-escape.jpg", false},
      {"a", false},         // a directory
      {"pipe.jpg", false},  // a FIFO would block the read
      {std::string("inside.jpg\0.png", 15), false},
  };
  for (const auto& test : cases) {
    suite->setString(kSlot1, test.name);
    EXPECT_EQ(loadCustomImage(*suite, kSlot1, store::kAppGroupIdentifier) != nullptr, test.photo) << test.name;
  }
}

// The photo a user picked shows in every family whatever its format: each is decoded to exactly
// the pixels the family shows.
TEST(LoadCustomImage, EveryFormatFillsEveryFamily) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  const std::filesystem::path directory = photoDirectory();
  // The picture is larger than every family in both directions, so every decode scales down.
  const int width = 1600, height = 1200;  // larger than the large family at 3x (1014 x 1062)
  const auto picture = images::cameraPicture(width, height);
  // Interlaced PNG and GIF, tiled TIFF and a grid-tiled HEIC with quarterTurns set take the
  // decoders off their simplest paths.
  ASSERT_TRUE(images::writePng(directory / "cat.png", width, height, picture, {.interlaced = true}));
  ASSERT_TRUE(images::writeGif(directory / "cat.gif", width, height, picture, {.interlaced = true}));
  ASSERT_TRUE(images::writeTiff(directory / "cat.tif", width, height, picture, {.tileSize = 128}));
  ASSERT_TRUE(images::writeBmp(directory / "cat.bmp", width, height, picture));
  ASSERT_TRUE(images::writeBytes(directory / "cat.webp", images::encodeWebp(width, height, picture)));
  const auto heic = images::encodeHeic(width, height, picture, {.gridTile = 512, .quarterTurns = 3});
  // encodeHeic returns no bytes when it cannot encode, and then no HEIC file is written.
  if (!heic.empty()) {
    ASSERT_TRUE(images::writeBytes(directory / "cat.heic", heic));
  }
  const struct {
    ui::WidgetFamily family;
    int width, height;
  } families[] = {{ui::WidgetFamily::systemSmall, 474, 474},
                  {ui::WidgetFamily::systemMedium, 1014, 474},
                  {ui::WidgetFamily::systemLarge, 1014, 1062}};
  for (const char* name : {"cat.png", "cat.gif", "cat.tif", "cat.bmp", "cat.webp", "cat.heic"}) {
    if (!std::filesystem::exists(directory / name)) continue;  // a libheif without an HEVC encoder
    suite->setString(kSlot1, name);
    for (const auto& test : families) {
      const CustomImageLoad load = loadCustomImageExplained(*suite, kSlot1, store::kAppGroupIdentifier, test.family);
      // problem explains a failed load and is printed only when the image is missing.
      ASSERT_TRUE(load.image) << name << ": " << load.problem;
      EXPECT_EQ(load.image->width, test.width) << name;
      EXPECT_EQ(load.image->height, test.height) << name;
      EXPECT_FALSE(load.summary.decoder.empty()) << name;
    }
  }
}

// A "CustomWidgetImages" that is a symbolic link could lead anywhere: no photo is read through it.
TEST(LoadCustomImage, LinkedPhotoDirectoryGivesNoPhoto) {
  TemporaryGroups groups;
  auto suite = groups.suite();
  const std::filesystem::path directory = photoDirectory();
  const std::filesystem::path elsewhere = groups.root() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  writeTestPhoto("cat.jpg");
  std::filesystem::rename(directory / "cat.jpg", elsewhere / "cat.jpg");
  std::filesystem::remove(directory);
  // The real directory is replaced by a link to a folder that does hold the photo, so only the
  // link itself can cause the refusal.
  std::filesystem::create_directory_symlink(elsewhere, directory);
  suite->setString(kSlot1, "cat.jpg");
  const CustomImageLoad load = loadCustomImageExplained(*suite, kSlot1, store::kAppGroupIdentifier);
  EXPECT_FALSE(load.image);
  EXPECT_EQ(load.problem, "the photo directory is a symbolic link, not a directory");
  // Once the directory is a link, the directory lookup refuses too, not just the photo load.
  EXPECT_FALSE(customImagesDirectory(store::kAppGroupIdentifier).has_value());
}

TEST(LoadCustomImage, FileThatIsNotAnImageGivesNoPhotoButTheEntryIsFilled) {
  FixedWorld world;
  TemporaryGroups groups;
  auto suite = groups.suite();
  ASSERT_TRUE(suite->setAll(photo_testing::weatherSnapshot()));
  std::ofstream(photoDirectory() / "notes.jpg") << "not a photo";
  suite->setString(kSlot1, "notes.jpg");
  // The provider still fills temperature, icon, theme and air quality from the stored snapshot;
  // only the photo is absent.
  const CustomCatEntry entry = CustomCatProvider{}.entry(photo_testing::kNow);
  EXPECT_FALSE(entry.customCatImage);
  EXPECT_EQ(entry.temperature, 14);
  EXPECT_EQ(entry.iconCode, "cloud.sun.fill");
  EXPECT_EQ(entry.widgetTheme, "default");
  EXPECT_EQ(entry.aqi, 38);
  // The problem text must begin with "not an image", which rfind at 0 checks as a prefix.
  EXPECT_EQ(loadCustomImageExplained(*suite, kSlot1, store::kAppGroupIdentifier).problem.rfind("not an image", 0), 0u);
}

TEST(LoadCustomImage, SlotOnePhotoNeverShowsInSlotsTwoAndThree) {
  FixedWorld world;
  TemporaryGroups groups;
  auto suite = groups.suite();
  writeTestPhoto("mine.jpg");
  suite->setString(kSlot1, "mine.jpg");
  // Among these providers, slot 1 feeds only CustomCatProvider. PawsitiveWeatherSnapsProvider
  // shows the photo once slot 3 names it, while MyKittysForecastProvider still does not.
  EXPECT_TRUE(CustomCatProvider{}.entry(photo_testing::kNow).customCatImage);
  EXPECT_FALSE(MyKittysForecastProvider{}.entry(photo_testing::kNow).customCatImage);
  EXPECT_FALSE(PawsitiveWeatherSnapsProvider{}.entry(photo_testing::kNow).customCatImage);
  EXPECT_FALSE(KawaiiWidgetProvider{}.entry(photo_testing::kNow).customCatImage);
  EXPECT_FALSE(SuperCuteCatProvider{}.entry(photo_testing::kNow).customCatImage);
  suite->setString("customCatWidgetImage_slot3_fileName", "mine.jpg");
  EXPECT_TRUE(PawsitiveWeatherSnapsProvider{}.entry(photo_testing::kNow).customCatImage);
  EXPECT_FALSE(MyKittysForecastProvider{}.entry(photo_testing::kNow).customCatImage);
}

}  // namespace
}  // namespace purrcast
