/*
 * Builds the gallery's HTML as strings and writes no file. galleryHtml makes one page from
 * rendered sections: a numbered section per configuration with its figures, errors and an optional
 * collapsible timeline table. galleryPagesHtml makes an index table that links to several such
 * pages. Both pages share one style sheet, and every piece of text goes through escapeHtml before
 * it lands in markup or an attribute.
 */
#include <ctime>
#include <sstream>

#include "host/gallery.h"
#include "host/html.h"

namespace purrcast::host {
namespace {

// One style sheet serves both page kinds. The .images row aligns figures at their bottom edge, so
// widgets of different heights sit on one baseline.
constexpr const char* kStyle = R"(
body { font-family: Inter, system-ui, sans-serif; margin: 0; background: #f2f2f7; color: #1c1c1e; }
header { padding: 24px 32px; background: #1c1c1e; color: white; }
header h1 { margin: 0 0 4px; font-size: 24px; }
section { margin: 24px 32px; padding: 20px 24px; background: white; border-radius: 16px; }
section h2 { margin: 0; font-size: 20px; }
.kind { color: #8e8e93; font-family: "JetBrains Mono", monospace; font-size: 13px; }
.description { margin: 6px 0 12px; }
.families { font-size: 13px; color: #636366; }
.images { display: flex; flex-wrap: wrap; gap: 16px; align-items: flex-end; margin-top: 12px; }
figure { margin: 0; text-align: center; }
figure img { display: block; border-radius: 8px; }
figcaption { font-size: 12px; color: #636366; margin-top: 4px; }
.error { color: #c0392b; font-size: 14px; }
details { margin-top: 12px; font-size: 13px; }
table { border-collapse: collapse; margin-top: 8px; }
td, th { padding: 4px 8px; border-bottom: 1px solid #e5e5ea; text-align: left; vertical-align: top; }
code { font-family: "JetBrains Mono", monospace; font-size: 12px; white-space: pre-wrap; }
)";

// Truncates to whole seconds and formats them in UTC. For example, 0 becomes "1970-01-01 00:00:00
// UTC". Returns "?" when gmtime_r cannot represent the value.
std::string isoDate(double seconds) {
  std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (gmtime_r(&whole, &parts) == nullptr) return "?";
  char text[32];
  // 32 bytes holds the 23 characters a four-digit year produces, plus the terminator.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

// Produces one line with no indentation. Invalid UTF-8 is replaced instead of throwing, so a bad
// string in a timeline cannot abort the page.
std::string compactJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void writeTimeline(std::ostringstream& html, const nlohmann::json& timeline) {
  // A non-null timeline is read as an object with "entries" and "policy".
  if (timeline.is_null()) return;
  const auto& entries = timeline["entries"];
  html << "<details><summary>Timeline: " << entries.size() << " entries, reload "
       << escapeHtml(compactJson(timeline["policy"])) << "</summary><table><tr><th>#</th><th>date</th><th>entry</th></tr>";
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const auto& entry = entries[index];
    // An entry without a numeric date is shown as the epoch, 1970-01-01 00:00:00 UTC.
    double date = entry.contains("date") && entry["date"].is_number() ? entry["date"].get<double>() : 0;
    html << "<tr><td>" << index << "</td><td>" << escapeHtml(isoDate(date)) << "</td><td><code>"
         << escapeHtml(compactJson(entry)) << "</code></td></tr>";
  }
  html << "</table></details>";
}

}  // namespace

// Every section's configuration pointer is dereferenced, so none may be null. Sections are
// numbered from 1 in the given order. Each section's id is its kind, so a page can be linked as
// #kind.
std::string galleryHtml(const std::vector<GallerySection>& sections, const std::string& generatedAt,
                        const std::string& subtitle) {
  std::ostringstream html;
  html << "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Purrcast widget gallery</title>"
       << "<style>" << kStyle << "</style></head><body><header><h1>Purrcast widget gallery</h1><div>"
       << (subtitle.empty() ? "" : escapeHtml(subtitle) + " · ") << sections.size()
       << " configurations · generated " << escapeHtml(generatedAt) << "</div></header>";
  int number = 1;
  for (const auto& section : sections) {
    const auto& configuration = *section.configuration;
    std::string families;
    // Joins families with commas: {"small", "medium"} becomes "small, medium".
    for (const auto& family : configuration.families) families += (families.empty() ? "" : ", ") + family;
    html << "<section id=\"" << escapeHtml(configuration.kind) << "\" data-kind=\"" << escapeHtml(configuration.kind)
         << "\"><h2>" << number++ << ". " << escapeHtml(configuration.displayName) << "</h2>"
         << "<div class=\"kind\">" << escapeHtml(configuration.kind) << "</div>"
         << "<div class=\"description\">" << escapeHtml(configuration.description) << "</div>"
         << "<div class=\"families\">Families: " << escapeHtml(families) << " · provider "
         << escapeHtml(configuration.providerName) << " · view " << escapeHtml(configuration.viewName) << "</div>";
    // A row-level error appears above the images, which may be empty and then leave an empty row.
    if (!section.error.empty()) html << "<p class=\"error\">" << escapeHtml(section.error) << "</p>";
    html << "<div class=\"images\">";
    for (const auto& image : section.images) {
      html << "<figure>";
      // A failed image shows its error in place of the picture but keeps its caption, so the row
      // still lists every variant.
      if (image.error.empty()) {
        // The img is sized in points from pointWidth and pointHeight, whatever the PNG's pixel
        // dimensions.
        html << "<img src=\"" << escapeHtml(image.file) << "\" alt=\"" << escapeHtml(image.caption) << "\" width=\""
             << image.pointWidth << "\" height=\"" << image.pointHeight << "\">";
      } else {
        html << "<p class=\"error\">" << escapeHtml(image.error) << "</p>";
      }
      html << "<figcaption>" << escapeHtml(image.caption) << "</figcaption></figure>";
    }
    html << "</div>";
    writeTimeline(html, section.timeline);
    html << "</section>";
  }
  html << "</body></html>\n";
  return html.str();
}

// Links are made relative to directory, so the index works when it is saved there.
std::string galleryPagesHtml(const std::vector<GalleryPage>& pages, const std::filesystem::path& directory,
                             const std::string& generatedAt) {
  std::ostringstream html;
  html << "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Purrcast widget gallery</title>"
       << "<style>" << kStyle << "</style></head><body><header><h1>Purrcast widget gallery</h1><div>" << pages.size()
       << " pages · generated " << escapeHtml(generatedAt) << "</div></header><section><table>"
       << "<tr><th>scenario</th><th>screen</th><th>pictures</th></tr>";
  for (const auto& page : pages) {
    // With index out/gallery/welsh-village/index.html and directory out/gallery, the link is
    // "welsh-village/index.html". It uses forward slashes.
    const std::string link = page.index.lexically_relative(directory).generic_string();
    // A page with no scenario is the current store's and is labelled "store".
    html << "<tr><td><a href=\"" << escapeHtml(link) << "\">" << escapeHtml(page.scenario.empty() ? "store" : page.scenario)
         << "</a></td><td>" << escapeHtml(page.screen) << "</td><td>" << page.rendered
         << (page.failed ? " (" + std::to_string(page.failed) + " failed)" : "") << "</td></tr>";
  }
  html << "</table></section></body></html>\n";
  return html.str();
}

}  // namespace purrcast::host
