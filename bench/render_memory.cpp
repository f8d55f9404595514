// Peak memory of whole single-widget render processes: every catalogue widget in every family
// from the demo snapshot, and each photo widget with a 12-megapixel and a 48-megapixel camera
// JPEG. Each render is its own `purrcast-widgets render` process, as a widget host would start.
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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Peak memory of single-widget render processes"};
  std::string host = PURRCAST_HOST_BINARY;
  double limitMegabytes = 30;
  app.add_option("--host", host, "The purrcast-widgets executable")->check(CLI::ExistingFile);
  app.add_option("--limit", limitMegabytes, "Footprint limit in MB (the phone's widget extension limit)");
  CLI11_PARSE(app, argc, argv);

  const fs::path root = fs::temp_directory_path() / ("purrcast-render-memory-" + std::to_string(getpid()));
  const fs::path output = root / "out.png";
  const std::string groups = (root / "groups").string();
  runForOutput({host, "--groups", groups, "store", "demo"});
  const fs::path cameraDirectory = root / "camera";
  fs::create_directories(cameraDirectory);
  purrcast::bench::writeCameraJpeg(cameraDirectory / "camera-12mp.jpg", 4032, 3024);
  purrcast::bench::writeCameraJpeg(cameraDirectory / "camera-48mp.jpg", 8064, 6048);

  std::vector<Row> rows;
  auto render = [&](const std::string& label, const std::string& kind, const std::string& family) {
    rows.push_back({label, runMeasured({host, "--groups", groups, "render", kind, "--family", family, "--out",
                                        output.string()})});
    const Row& row = rows.back();
    std::printf("%-58s footprint %6.1f MB   peak RSS %6.1f MB%s\n", row.label.c_str(),
                row.memory.footprintKilobytes / 1024.0, row.memory.peakResidentKilobytes / 1024.0,
                row.memory.exitCode == 0 ? "" : ("   (exit " + std::to_string(row.memory.exitCode) + ")").c_str());
    std::fflush(stdout);
  };

  const auto catalogue = nlohmann::json::parse(runForOutput({host, "catalogue", "--json"}), nullptr, false);
  if (!catalogue.is_array()) {
    std::cerr << "render-memory: could not read the catalogue from " << host << '\n';
    return 1;
  }
  std::cout << "Demo snapshot, every widget and family:\n";
  for (const auto& row : catalogue) {
    for (const auto& family : row.value("families", nlohmann::json::array())) {
      // The control and the Live Activity are drawn by the gallery's fixed presentations.
      if (family == "control" || family == "activity") continue;
      const std::string kind = row.value("kind", "");
      render(kind + " " + family.get<std::string>(), kind, family.get<std::string>());
    }
  }
  std::cout << "\nPhoto widgets with camera photos:\n";
  const std::vector<std::pair<std::string, std::string>> photoWidgets{
      {"1", "CustomCatDisplayWidget"}, {"2", "MyKittysForecastWidget"}, {"3", "PawsitiveWeatherSnapsWidget"},
      {"supercute", "SuperCuteDisplayWidget"}, {"kawaii", "KawaiiWidget"}};
  for (const char* photo : {"camera-12mp.jpg", "camera-48mp.jpg"}) {
    for (const auto& [slot, kind] : photoWidgets) {
      runForOutput({host, "--groups", groups, "photo", "set", slot, (cameraDirectory / photo).string()});
      for (const auto& row : catalogue) {
        if (row.value("kind", "") != kind) continue;
        for (const auto& family : row.value("families", nlohmann::json::array())) {
          render(kind + " " + family.get<std::string>() + " " + photo, kind, family.get<std::string>());
        }
      }
    }
  }

  long largestFootprint = 0, largestResident = 0;
  int failed = 0;
  for (const Row& row : rows) {
    largestFootprint = std::max(largestFootprint, row.memory.footprintKilobytes);
    largestResident = std::max(largestResident, row.memory.peakResidentKilobytes);
    if (row.memory.exitCode != 0) ++failed;
  }
  std::printf("\n%zu render processes, %d failed. Largest footprint %.1f MB (limit %.0f MB); largest peak RSS %.1f MB.\n",
              rows.size(), failed, largestFootprint / 1024.0, limitMegabytes, largestResident / 1024.0);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return failed == 0 && largestFootprint / 1024.0 < limitMegabytes ? 0 : 1;
}
