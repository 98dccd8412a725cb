#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// Resident memory figures of this process, in bytes, from /proc/self/status.
inline std::int64_t procStatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1)) * 1024;
  return -1;
}
inline std::int64_t residentBytes() { return procStatusBytes("VmRSS"); }
inline std::int64_t peakResidentBytes() { return procStatusBytes("VmHWM"); }
// Restarts the peak count at the current resident size.
inline void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }
