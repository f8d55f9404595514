// Peak memory of whole single-widget render processes: every catalogue widget in every family
// from the demo snapshot, and every photo widget and family with camera-sized photos of every
// format the widgets decode (bench/camera_photo.h, written at run time). Each render is its own
// `purrcast-widgets render` process, as a widget host would start. Fails when a footprint reaches
// the limit, a render fails, or a photo does not show.
//
// Two figures per process:
//  - footprint: private dirty memory (heap, surfaces, relocated library data), the memory a
//    phone charges against an extension's limit. Sampled from /proc every few hundred
//    microseconds while the process runs, so a peak shorter than that could be missed.
//  - peak RSS: the kernel's exact high-water mark of resident memory, which also counts the
//    clean code pages of every shared library (ICU, Cairo, Pango, curl...), shared with other
//    processes and not charged on a phone.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "bench/camera_photo.h"
#include "bench/host_process.h"

namespace {

namespace fs = std::filesystem;
using purrcast::bench::ProcessMemory;
using purrcast::bench::runForOutput;
using purrcast::bench::runMeasured;

struct Row {
  std::string label;
  ProcessMemory memory;
};

// What `photo check` says of slot 1: "decoder: ... / source: ..." or the reason for no photo.
std::string photoCheckSummary(const std::string& output) {
  std::string summary;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    line = line.substr(start);
    if (line.rfind("decoder:", 0) == 0 || line.rfind("source:", 0) == 0 || line.rfind("decoded:", 0) == 0 ||
        line.find("no photo") != std::string::npos) {
      summary += (summary.empty() ? "" : "; ") + line;
    }
  }
  return summary;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Peak memory of single-widget render processes"};
  std::string host = PURRCAST_HOST_BINARY;
  double limitMegabytes = 30;
  std::string only, onlyKind, onlyFamily;
  bool photosOnly = false;
  app.add_option("--host", host, "The purrcast-widgets executable")->check(CLI::ExistingFile);
  app.add_option("--limit", limitMegabytes, "Footprint limit in MB (the phone's widget extension limit)");
  app.add_option("--only", only, "Only the camera photos whose file name contains this");
  app.add_flag("--photos-only", photosOnly, "Skip the demo snapshot's widgets");
  app.add_option("--kind", onlyKind, "Only this photo widget with the camera photos");
  app.add_option("--family", onlyFamily, "Only this family with the camera photos");
  CLI11_PARSE(app, argc, argv);

  const fs::path root = fs::temp_directory_path() / ("purrcast-render-memory-" + std::to_string(getpid()));
  const fs::path output = root / "out.png";
  const std::string groups = (root / "groups").string();
  runForOutput({host, "--groups", groups, "store", "demo"});
  const fs::path cameraDirectory = root / "camera";
  fs::create_directories(cameraDirectory);

  std::vector<Row> rows;
  int photosMissing = 0;
  auto render = [&](const std::string& label, const std::string& kind, const std::string& family) {
    rows.push_back({label, runMeasured({host, "--groups", groups, "render", kind, "--family", family, "--out",
                                        output.string()})});
    const Row& row = rows.back();
    std::printf("  %-52s footprint %6.1f MB   peak RSS %6.1f MB%s\n", row.label.c_str(),
                row.memory.footprintKilobytes / 1024.0, row.memory.peakResidentKilobytes / 1024.0,
                row.memory.exitCode == 0 ? "" : ("   (exit " + std::to_string(row.memory.exitCode) + ")").c_str());
    std::fflush(stdout);
  };

  const auto catalogue = nlohmann::json::parse(runForOutput({host, "catalogue", "--json"}), nullptr, false);
  if (!catalogue.is_array()) {
    std::cerr << "render-memory: could not read the catalogue from " << host << '\n';
    return 1;
  }
  if (!photosOnly) {
    std::cout << "Demo snapshot, every widget and family:\n";
    for (const auto& row : catalogue) {
      for (const auto& family : row.value("families", nlohmann::json::array())) {
        // The control and the Live Activity are drawn by the gallery's fixed presentations.
        if (family == "control" || family == "activity") continue;
        const std::string kind = row.value("kind", "");
        render(kind + " " + family.get<std::string>(), kind, family.get<std::string>());
      }
    }
  }
  const std::vector<std::pair<std::string, std::string>> photoWidgets{
      {"customCatWidgetImage_slot1_fileName", "CustomCatDisplayWidget"},
      {"customCatWidgetImage_slot2_fileName", "MyKittysForecastWidget"},
      {"customCatWidgetImage_slot3_fileName", "PawsitiveWeatherSnapsWidget"},
      {"superCuteCatWidgetImage_fileName", "SuperCuteDisplayWidget"},
      {"kawaiiWidgetImage_fileName", "KawaiiWidget"}};
  for (const purrcast::bench::CameraPhoto& photo : purrcast::bench::cameraPhotos()) {
    if (photo.name.find(only) == std::string::npos) continue;
    const fs::path file = cameraDirectory / photo.name;
    const auto started = std::chrono::steady_clock::now();
    if (!photo.write(file)) {
      std::printf("\n%s: could not be written\n", photo.name.c_str());
      ++photosMissing;
      continue;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Installed once through slot 1, then named by every photo widget's key.
    runForOutput({host, "--groups", groups, "photo", "set", "1", file.string()});
    const std::string installed = runForOutput({host, "--groups", groups, "store", "get", photoWidgets[0].first});
    const auto stored = nlohmann::json::parse(installed, nullptr, false);
    const std::string name = stored.is_object() ? stored.value("value", "") : "";
    for (const auto& [key, kind] : photoWidgets) runForOutput({host, "--groups", groups, "store", "set", key, "--string", name});
    const std::string check = photoCheckSummary(runForOutput({host, "--groups", groups, "photo", "check", "1"}));

    const bool shown = check.find("no photo") == std::string::npos && !check.empty();
    if (!shown) ++photosMissing;
    std::printf("\n%s (%.1f MB, written in %.1f s)%s\n  %s\n", photo.name.c_str(), fs::file_size(file) / 1048576.0,
                seconds, shown ? "" : "   NO PHOTO", check.c_str());
    const std::size_t firstRow = rows.size();
    for (const auto& [key, kind] : photoWidgets) {
      if (!onlyKind.empty() && kind != onlyKind) continue;
      for (const auto& row : catalogue) {
        if (row.value("kind", "") != kind) continue;
        for (const auto& family : row.value("families", nlohmann::json::array())) {
          if (!onlyFamily.empty() && family != onlyFamily) continue;
          render(kind + " " + family.get<std::string>() + " " + photo.name, kind, family.get<std::string>());
        }
      }
    }
    long photoFootprint = 0, photoResident = 0;
    for (std::size_t index = firstRow; index < rows.size(); ++index) {
      photoFootprint = std::max(photoFootprint, rows[index].memory.footprintKilobytes);
      photoResident = std::max(photoResident, rows[index].memory.peakResidentKilobytes);
    }
    std::printf("  %s: largest footprint %.1f MB, largest peak RSS %.1f MB\n", photo.name.c_str(), photoFootprint / 1024.0,
                photoResident / 1024.0);
    std::error_code ignored;
    fs::remove(file, ignored);
  }

  long largestFootprint = 0, largestResident = 0;
  int failed = 0;
  for (const Row& row : rows) {
    largestFootprint = std::max(largestFootprint, row.memory.footprintKilobytes);
    largestResident = std::max(largestResident, row.memory.peakResidentKilobytes);
    if (row.memory.exitCode != 0) ++failed;
  }
  std::printf("\n%zu render processes, %d failed, %d photos not shown. Largest footprint %.1f MB (limit %.0f MB); "
              "largest peak RSS %.1f MB.\n",
              rows.size(), failed, photosMissing, largestFootprint / 1024.0, limitMegabytes, largestResident / 1024.0);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return failed == 0 && photosMissing == 0 && largestFootprint / 1024.0 < limitMegabytes ? 0 : 1;
}
