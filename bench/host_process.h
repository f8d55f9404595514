#pragma once
// Running purrcast-widgets as its own process, as a widget host or a script would, and measuring
// what that process cost.
#include <string>
#include <vector>

namespace purrcast::bench {

struct ProcessMemory {
  int exitCode = -1;
  long footprintKilobytes = 0;     // private dirty memory, sampled every 0.2 ms while it runs
  long peakResidentKilobytes = 0;  // the kernel's exact high-water mark of resident memory
  double seconds = 0;              // wall-clock time from start to exit
  double cpuSeconds = 0;           // user and system time: what the process cost on a busy machine
};

// Runs arguments[0] with the rest, its output discarded, and measures it.
ProcessMemory runMeasured(const std::vector<std::string>& arguments);
// Runs the command and returns its standard output.
std::string runForOutput(const std::vector<std::string>& arguments);

}  // namespace purrcast::bench
