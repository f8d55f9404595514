#pragma once
// Which bootstrap icon (or pair of icons) draws each system symbol name. Internal.
#include <span>
#include <string_view>
#include <utility>

namespace purrcast::ui::text {

struct SymbolArt {
  std::string_view icon;                   // file stem under the icon directory
  bool mirrored = false;                   // flipped left to right
  std::string_view badge;                  // second icon drawn small at the bottom trailing corner
};

using SymbolArtEntry = std::pair<std::string_view, SymbolArt>;

// Every known name with its art.
std::span<const SymbolArtEntry> allSymbolArt();

// nullptr for names we have no art for.
const SymbolArt* findSymbolArt(std::string_view name);

inline constexpr std::string_view kUnknownSymbolName = "questionmark.circle";

}  // namespace purrcast::ui::text
