/*
 * Checks the shared artwork catalogue against the list of picture names the widgets draw. It must
 * load without problems and hold exactly those base names, and each picture needs a "-white" twin
 * of the same size and alpha whose recoloured pixels are brighter. Further tests require every
 * picture to differ pixel for pixel and artworkNames() to list each base name directly followed by
 * its twin. Lookups must match exactly, and artworkCatalogue() must return one object to every
 * thread, the same object sharedArtworkCatalogue() points to.
 */
#include "artwork/artwork.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace purrcast::artwork {
namespace {

// Every picture name the widgets draw, from the artwork rules, the classic, Hermes, lock-screen,
// photo and Live Activity views.
const std::vector<std::string> expectedNames = {
    "lightning", "snow", "sleet", "rain-sun", "light-rain", "rain", "haze", "windy", "sunny", "moon", "cloud",
    "partly-cloudy", "night-cloudy", "cat-humid-frazzled", "cat-humid-ok", "cat-comfortable",
    "premium-cat-clr-day", "premium-cat-clr-night", "pixelcat_heavy_clouds", "fang", "hermes", "catw3",
    "pixel08", "catw1", "cheeky-new-image", "sap1", "sap7", "finley", "girl-cat-widget", "cheeky", "free",
    "premium-cat-4", "premium-cat-6", "catw00-new", "cat-we", "hermes-new", "lock-cat", "cat-placeholder-3"};

TEST(ArtworkCatalogue, ReadsWithoutProblems) {
  // Each problem string becomes its own failure, so a broken catalogue reports every problem
  // instead of stopping at the first.
  for (const auto& problem : artworkCatalogue().problems()) ADD_FAILURE() << problem;
}

TEST(ArtworkCatalogue, HoldsExactlyTheNamedPictures) {
  const auto& base = artworkCatalogue().baseNames();
  // Compared as sets, so order does not matter, but a missing name or an extra one fails the test.
  EXPECT_EQ(std::set<std::string>(base.begin(), base.end()),
            std::set<std::string>(expectedNames.begin(), expectedNames.end()));
}

// Alpha sits in the top byte of a pixel; for example, 0x80800000 gives 0x80.
std::uint32_t alphaOf(std::uint32_t pixel) { return pixel >> 24; }

TEST(ArtworkCatalogue, EveryPictureHasASameShapedTwinDrawnForDarkBackgrounds) {
  for (const std::string& name : expectedNames) {
    SCOPED_TRACE(name);
    const auto light = artworkCatalogue().find(name);
    // A picture's dark twin is found by appending "-white" to its base name.
    const auto dark = artworkCatalogue().find(name + "-white");
    ASSERT_TRUE(light);
    ASSERT_TRUE(dark);
    EXPECT_GE(light->width, 16);
    EXPECT_LE(light->width, 48);
    EXPECT_GE(light->height, 16);
    EXPECT_LE(light->height, 48);
    // Pixels are row-major, width times height; a 24x24 picture needs 576 entries. This is an
    // ASSERT so the loop below can index by it.
    ASSERT_EQ(light->pixels.size(), static_cast<std::size_t>(light->width * light->height));
    ASSERT_EQ(dark->width, light->width);
    ASSERT_EQ(dark->height, light->height);
    int painted = 0;
    int changed = 0;
    for (std::size_t index = 0; index < light->pixels.size(); ++index) {
      // Equal alpha at every index means the twin has exactly the picture's shape, and only
      // colours may change.
      EXPECT_EQ(alphaOf(light->pixels[index]), alphaOf(dark->pixels[index])) << "pixel " << index;
      painted += alphaOf(light->pixels[index]) > 0 ? 1 : 0;
      changed += light->pixels[index] != dark->pixels[index] ? 1 : 0;
    }
    // Real art, not a speck; and the twin really is recoloured (its outline at least).
    EXPECT_GT(painted, light->width * light->height / 8);
    // With 300 painted pixels, more than 30 must differ between the picture and its twin.
    EXPECT_GT(changed, painted / 10);
  }
}

// The twin's outline is light where the picture's is dark: average brightness of the changed
// pixels goes up.
TEST(ArtworkCatalogue, TwinsHaveLightOutlines) {
  const auto brightness = [](std::uint32_t pixel) {
    // Sum of the three colour bytes below alpha, from 0 to 765.
    return static_cast<int>(((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff));
  };
  for (const std::string& name : expectedNames) {
    const auto light = artworkCatalogue().find(name);
    const auto dark = artworkCatalogue().find(name + "-white");
    ASSERT_TRUE(light && dark) << name;
    long lightSum = 0;
    long darkSum = 0;
    for (std::size_t index = 0; index < light->pixels.size(); ++index) {
      // Only pixels the twin recoloured are summed, so shared fill colours do not dilute the
      // comparison.
      if (light->pixels[index] == dark->pixels[index]) continue;
      lightSum += brightness(light->pixels[index]);
      darkSum += brightness(dark->pixels[index]);
    }
    EXPECT_GT(darkSum, lightSum) << name;
  }
}

TEST(ArtworkCatalogue, CatsDifferFromOneAnother) {
  // Holds whole pixel vectors; insert returns false when an identical picture appeared earlier in
  // the list.
  std::set<std::vector<std::uint32_t>> seen;
  for (const std::string& name : expectedNames) {
    const auto picture = artworkCatalogue().find(name);
    ASSERT_TRUE(picture) << name;
    EXPECT_TRUE(seen.insert(picture->pixels).second) << name << " is pixel for pixel another picture";
  }
}

TEST(ArtworkCatalogue, NamesListEachPictureThenItsTwin) {
  const auto names = artworkNames();
  // Twice the base count: one entry per picture and one per twin.
  ASSERT_EQ(names.size(), 2 * expectedNames.size());
  for (std::size_t index = 0; index < names.size(); index += 2) {
    // Even indices hold base names and the odd index after each holds its twin.
    EXPECT_EQ(names[index + 1], names[index] + "-white");
    EXPECT_TRUE(artworkCatalogue().find(names[index]));
  }
  // Lookups match the name exactly: a capitalised name, an empty name or the bare suffix finds
  // nothing.
  EXPECT_EQ(artworkCatalogue().find("Sunny"), nullptr);
  EXPECT_EQ(artworkCatalogue().find(""), nullptr);
  EXPECT_EQ(artworkCatalogue().find("-white"), nullptr);
}

TEST(ArtworkCatalogue, OneSharedCatalogueForEveryThread) {
  std::vector<const ArtworkCatalogue*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t index = 0; index < seen.size(); ++index) {
    // Each thread writes only its own slot, and the join below finishes every write before the
    // slots are read.
    threads.emplace_back([&seen, index] { seen[index] = &artworkCatalogue(); });
  }
  for (auto& thread : threads) thread.join();
  for (const auto* catalogue : seen) EXPECT_EQ(catalogue, &artworkCatalogue());
  // The shared pointer and the reference name the same object, so find returns the same picture
  // pointer through either.
  EXPECT_EQ(sharedArtworkCatalogue().get(), &artworkCatalogue());
  EXPECT_EQ(sharedArtworkCatalogue()->find("fang"), artworkCatalogue().find("fang"));
}

}  // namespace
}  // namespace purrcast::artwork
