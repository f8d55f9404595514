#include "artwork/artwork.h"

#include <gtest/gtest.h>

namespace purrcast::artwork {
namespace {

TEST(ArtworkCatalogue, ReadsWithoutProblems) {
  for (const auto& problem : artworkCatalogue().problems()) ADD_FAILURE() << problem;
}

}  // namespace
}  // namespace purrcast::artwork
