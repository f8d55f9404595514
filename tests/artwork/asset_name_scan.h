#pragma once
// Finds asset names in C++ sources, for checking code and catalogue against each other.
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace purrcast::artwork::testing {

struct StringLiteral {
  std::string text;
  int line = 0;
};

// The ordinary string literals of a C++ source (comments skipped), plus each line's code with
// literal contents and comments blanked out.
struct ScannedSource {
  std::vector<StringLiteral> literals;
  std::vector<std::string> codeLines;  // index 0 is line 1
};
ScannedSource scanSource(std::string_view text);

// One place in the code that names a picture the catalogue lacks.
struct MissingAsset {
  std::string file;
  int line = 0;
  std::string name;
};

struct AssetUse {
  std::vector<MissingAsset> missing;  // names used as pictures but not in the catalogue
  std::set<std::string> used;         // catalogue base names mentioned anywhere
};

// Checks one source against the catalogue's base names. A literal counts as a picture name when
// its line is about images (Image(, artwork, asset, glyph, picture, image name...), or when it looks
// like one (has '-', '_' or a digit) and is a near miss of a catalogue name. "-white" twins count
// as their base name.
void checkSource(std::string_view file, std::string_view text, const std::set<std::string>& baseNames,
                 AssetUse& result);

// Every *.h and *.cpp below the given folders of root.
std::vector<std::filesystem::path> sourceFiles(const std::filesystem::path& root,
                                               const std::vector<std::string>& folders);

}  // namespace purrcast::artwork::testing
