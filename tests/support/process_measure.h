#pragma once
// What a call costs the test process itself, as the kernel counts it: the bytes it read from
// files and the most memory it held resident. Linux only (/proc/self).
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace korvanta::testing_support {

// The bytes read through read calls since the process started (rchar).
inline std::uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
inline std::uint64_t StatusKib(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) != 0) continue;
    std::istringstream fields(line.substr(name.size()));
    std::uint64_t kib = 0;
    fields >> kib;
    return kib;
  }
  return 0;
}

// Measures the peak resident memory from now on: the kernel's peak is set back to what is
// resident now. False where the system does not allow it (the measurement then means
// nothing and the caller skips it).
class PeakMemory {
 public:
  PeakMemory() {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    ok_ = static_cast<bool>(reset);
    start_ = StatusKib("VmRSS:");
  }
  bool Measurable() const { return ok_; }
  // The most bytes held resident at once beyond those resident at the start.
  std::uint64_t GrowthBytes() const {
    const std::uint64_t peak = StatusKib("VmHWM:");
    return peak > start_ ? (peak - start_) * 1024 : 0;
  }

 private:
  bool ok_ = false;
  std::uint64_t start_ = 0;
};

}  // namespace korvanta::testing_support
