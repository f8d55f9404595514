#pragma once
// A contact sheet of the artwork: every picture on a light tile beside its "-white" twin on a dark
// tile, with its name, written as a PNG. For reviewing the art.
#include <ostream>
#include <string>
#include <vector>

#include "artwork/artwork.h"

namespace purrcast::artwork {

// Writes the sheet of the given catalogue, each sprite pixel drawn as scale × scale pixels
// (1 to 16). Returns false when the scale is out of range or the PNG cannot be written.
// With a list of base names, only those pictures (unknown names show as empty tiles).
bool writeContactSheet(std::ostream& out, const ArtworkCatalogue& catalogue, int scale,
                       const std::vector<std::string>& only = {});
bool writeContactSheet(const std::string& path, const ArtworkCatalogue& catalogue, int scale,
                       const std::vector<std::string>& only = {});

}  // namespace purrcast::artwork
