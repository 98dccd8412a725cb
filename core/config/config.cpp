/*
 * Decodes the settings file into a zeroed Config, then overwrites NumCPU, whatever the file gave,
 * with the processors this process may use.
 */
#include "core/config/config.hpp"

#include <sched.h>
#include <thread>

#include "core/low/json.hpp"

namespace core::config {

std::int64_t processorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  // Reached when the affinity call fails or counts none; a hardware count of 0 still yields 1.
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? hardware : 1;
}

void Config::derive() { NumCPU = processorCount(); }

low::Result<Config> Load() {
  Config config;
  if (auto decoded = low::DecodeJSON(kConfigFile, config); !decoded)
    return low::fail(std::move(decoded.error()), "Cannot decode 'config.json': ");
  config.derive();
  return config;
}

}  // namespace core::config
