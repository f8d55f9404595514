#include "artwork/contact_sheet.h"

#include <gtest/gtest.h>

#include <sstream>

namespace purrcast::artwork {
namespace {

TEST(ContactSheet, WritesPngAtEachScale) {
  for (int scale : {1, 6}) {
    const std::string path = std::string(PURRCAST_ARTWORK_OUTPUT) + "/contact_sheet_x" + std::to_string(scale) + ".png";
    EXPECT_TRUE(writeContactSheet(path, artworkCatalogue(), scale)) << path;
  }
}

}  // namespace
}  // namespace purrcast::artwork
