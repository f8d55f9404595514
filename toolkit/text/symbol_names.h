#pragma once
// Which bootstrap icon (or pair of icons) draws each system symbol name. Internal.
#include <string_view>

namespace purrcast::ui::text {

struct SymbolArt {
  std::string_view icon;                   // file stem under the icon directory
  bool mirrored = false;                   // flipped left to right
  std::string_view badge;                  // second icon drawn small at the bottom trailing corner
};

// nullptr for names we have no art for.
const SymbolArt* findSymbolArt(std::string_view name);

inline constexpr std::string_view kUnknownSymbolName = "questionmark.circle";

}  // namespace purrcast::ui::text
