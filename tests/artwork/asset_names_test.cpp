// Code and catalogue must agree: every picture name the code uses exists (so a typo cannot
// silently draw nothing), and every picture the catalogue holds is used somewhere.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "artwork/artwork.h"
#include "tests/artwork/asset_name_scan.h"

namespace purrcast::artwork::testing {
namespace {

// Folders whose code may name pictures. The artwork folder and the tests are not uses, and the
// toolkit knows nothing of weather (its demonstration draws bitmaps of its own).
const std::vector<std::string> scannedFolders = {"timeline", "store", "content", "precip", "pixel",
                                                 "weather", "images", "widgets", "activity", "control", "host"};

// Pictures the catalogue holds although no rule chooses them: the partly cloudy day and night
// icons exist beside the condition set, but a cloudy symbol naming the sun or moon is caught by
// the sun and moon rules first.
const std::set<std::string> heldWithoutUse = {"partly-cloudy", "night-cloudy"};

std::set<std::string> catalogueBaseNames() {
  const auto& names = artworkCatalogue().baseNames();
  return {names.begin(), names.end()};
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

AssetUse scanRepository() {
  AssetUse use;
  const std::filesystem::path root(PURRCAST_SOURCE_ROOT);
  for (const auto& path : sourceFiles(root, scannedFolders)) {
    checkSource(std::filesystem::relative(path, root).string(), readFile(path), catalogueBaseNames(), use);
  }
  return use;
}

TEST(AssetNames, EveryNameTheCodeUsesIsInTheCatalogue) {
  const AssetUse use = scanRepository();
  for (const MissingAsset& missing : use.missing) {
    ADD_FAILURE() << missing.file << ":" << missing.line << ": \"" << missing.name
                  << "\" is not a picture of the artwork catalogue";
  }
}

TEST(AssetNames, EveryCataloguePictureIsUsed) {
  const AssetUse use = scanRepository();
  for (const std::string& name : catalogueBaseNames()) {
    if (!use.used.contains(name) && !heldWithoutUse.contains(name)) {
      ADD_FAILURE() << "\"" << name << "\" is in the artwork catalogue but no code names it";
    }
  }
}

// The scanner itself, on small sources.
struct ScanCase {
  const char* description;
  const char* source;
  std::vector<std::string> missing;
  std::vector<std::string> used;
};

class AssetNameScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(AssetNameScan, FindsUsesAndTypos) {
  const ScanCase& scanCase = GetParam();
  AssetUse use;
  checkSource("sample.cpp", scanCase.source, {"fang", "cat-humid-ok", "premium-cat-4", "sunny"}, use);
  std::vector<std::string> missing;
  for (const auto& entry : use.missing) missing.push_back(entry.name);
  EXPECT_EQ(missing, scanCase.missing);
  EXPECT_EQ(std::vector<std::string>(use.used.begin(), use.used.end()), scanCase.used);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, AssetNameScan,
    ::testing::Values(
        ScanCase{"image call with a typo", "auto cat = Image(\"fnag\").resizable();", {"fnag"}, {}},
        ScanCase{"image call that exists", "auto cat = Image(\"fang\");", {}, {"fang"}},
        ScanCase{"dark twin counts as its base", "return forScheme(\"sunny-white\");", {}, {"sunny"}},
        ScanCase{"near miss of a hyphenated name", "const char* names[] = {\"cat-humid-okk\"};", {"cat-humid-okk"}, {}},
        ScanCase{"near miss with a digit", "{variant, \"premium-cat-5\"}", {"premium-cat-5"}, {}},
        ScanCase{"unrelated key on a plain line", "read(\"weather_date\");", {}, {}},
        ScanCase{"substring tests are not pictures", "if (contains(s, \"sun\")) return \"sunny\";", {}, {"sunny"}},
        ScanCase{"comments are ignored", "// Image(\"nope\")\n/* Image(\"nada\") */ int x = 1;", {}, {}},
        ScanCase{"names in raw strings are ignored", "auto s = R\"x(Image(\"zzz\"))x\";", {}, {}},
        ScanCase{"escaped quotes stay inside the literal", "auto s = \"a\\\"b\"; Image(\"fang\");", {}, {"fang"}},
        ScanCase{"escapes are never names", "Image(\"\\n\");", {}, {}},
        ScanCase{"system symbols are not pictures", "SystemImage(\"snowflake\");", {}, {}},
        ScanCase{"a decoded photo's label is not a picture", "Image(photo, \"photo\");", {}, {}},
        ScanCase{"artwork tables count", "const char* catImageName = \"premium-cat-44\";", {"premium-cat-44"}, {}}),
    [](const auto& testInfo) {
      std::string name = testInfo.param.description;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace purrcast::artwork::testing
