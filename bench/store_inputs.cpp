// What outside data of absurd size costs the host: imports of a 100 MB document and of
// /dev/zero, an import at the store's bounds, and widgets drawn from a store in which another
// writer left a 10 MB city and ten million minute bands. Each case is its own
// `purrcast-widgets` process; for each its CPU and wall time, the footprint (private dirty
// memory) and the peak RSS are printed, and the command fails when a case exceeds the limits.
#include <sqlite3.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/host_process.h"

namespace {

namespace fs = std::filesystem;
using purrcast::bench::ProcessMemory;

// A value written straight into the suite's file, as a writer that ignores the bounds would.
bool storeForeignValue(const fs::path& database, const std::string& key, const std::string& kind, const std::string& text) {
  sqlite3* handle = nullptr;
  bool stored = sqlite3_open(database.c_str(), &handle) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  stored = stored && sqlite3_prepare_v2(handle, "INSERT OR REPLACE INTO suite_values VALUES (?1, ?2, ?3)", -1, &insert,
                                        nullptr) == SQLITE_OK;
  if (stored) {
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, kind.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    stored = sqlite3_step(insert) == SQLITE_DONE;
  }
  sqlite3_finalize(insert);
  sqlite3_close(handle);
  return stored;
}

std::string repeated(const std::string& piece, std::size_t times, const std::string& separator = "") {
  std::string text;
  text.reserve((piece.size() + separator.size()) * times);
  for (std::size_t index = 0; index < times; ++index) text += (index ? separator : "") + piece;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Time and memory of the host given store inputs of absurd size"};
  std::string host = PURRCAST_HOST_BINARY;
  double limitMegabytes = 30;
  double limitSeconds = 2;
  app.add_option("--host", host, "The purrcast-widgets executable")->check(CLI::ExistingFile);
  app.add_option("--limit", limitMegabytes, "Footprint limit in MB (the phone's widget extension limit)");
  app.add_option("--seconds", limitSeconds, "CPU time limit of each case in seconds");
  CLI11_PARSE(app, argc, argv);

  const fs::path root = fs::temp_directory_path() / ("purrcast-store-inputs-" + std::to_string(getpid()));
  const std::string groups = (root / "groups").string();
  const fs::path database = root / "groups" / "group.com.m0rva.morva-weather.weather" / "Preferences" /
                            "group.com.m0rva.morva-weather.weather.sqlite";
  fs::create_directories(root);
  purrcast::bench::runForOutput({host, "--groups", groups, "--now", "1765000000", "store", "demo"});

  // 100 MB of well-formed typed JSON: 500,000 keys of 50 integers each.
  const fs::path hundred = root / "hundred.json";
  {
    std::ofstream out(hundred, std::ios::binary);
    const std::string entry = "{\"kind\": \"integers\", \"value\": [" + repeated("1", 50, ", ") + "]}";
    out << "{";
    for (int index = 0; index < 500'000; ++index) out << (index ? ", " : "") << "\"key-" << index << "\": " << entry;
    out << "}";
  }
  // Just under the import bound: 1,400 keys of 1,440 integers each, about 4 MB.
  const fs::path atTheBound = root / "bound.json";
  {
    std::ofstream out(atTheBound, std::ios::binary);
    const std::string entry = "{\"kind\": \"integers\", \"value\": [" + repeated("0", 1440, ",") + "]}";
    out << "{";
    for (int index = 0; index < 1'400; ++index) out << (index ? ", " : "") << "\"bound-" << index << "\": " << entry;
    out << "}";
  }

  struct Case {
    std::string label;
    std::vector<std::string> arguments;
  };
  const std::string render = (root / "out.png").string();
  const std::vector<Case> imports{
      {"store import of a 100 MB document (refused)", {"store", "import", hundred.string()}},
      {"store import /dev/zero (refused)", {"store", "import", "/dev/zero"}},
      {"store import of 4 MB at the bounds (accepted)", {"store", "import", atTheBound.string()}},
  };
  const std::vector<Case> reads{
      {"render CatWidget", {"render", "CatWidget", "--out", render}},
      {"render RainWatchRectangularWidget", {"render", "RainWatchRectangularWidget", "--out", render}},
      {"timeline CatWidget", {"timeline", "CatWidget"}},
      {"store dump", {"store", "dump"}},
  };

  int failed = 0;
  auto measure = [&](const Case& example) {
    std::vector<std::string> arguments{host, "--groups", groups, "--now", "1765000000"};
    arguments.insert(arguments.end(), example.arguments.begin(), example.arguments.end());
    const ProcessMemory cost = purrcast::bench::runMeasured(arguments);
    const bool over = cost.cpuSeconds > limitSeconds || cost.footprintKilobytes / 1024.0 > limitMegabytes;
    failed += over ? 1 : 0;
    std::printf("%-48s %5.2f s CPU (%5.2f s wall)   footprint %5.1f MB   peak RSS %5.1f MB   exit %d%s\n",
                example.label.c_str(), cost.cpuSeconds, cost.seconds, cost.footprintKilobytes / 1024.0,
                cost.peakResidentKilobytes / 1024.0, cost.exitCode, over ? "   OVER THE LIMIT" : "");
    std::fflush(stdout);
  };

  std::cout << "Imports:\n";
  for (const Case& example : imports) measure(example);
  std::cout << "\nA 10 MB city and 10 million minute bands left in the store by another writer:\n";
  const bool stored =
      storeForeignValue(database, "city", "string", repeated("Dublin ", 1'500'000)) &&
      storeForeignValue(database, "nowcast_minute_bands", "integers", "[" + repeated("1", 10'000'000, ",") + "]");
  if (!stored) {
    std::cerr << "store-inputs: could not write the oversized values into " << database << '\n';
    return 1;
  }
  for (const Case& example : reads) measure(example);

  std::printf("\n%d case(s) over the limits (%.1f s, %.0f MB footprint).\n", failed, limitSeconds, limitMegabytes);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return failed == 0 ? 0 : 1;
}
