// What the preloaded probes share: the next definition of a function they
// wrap, and the wall clock in microseconds, comparable with the shell's
// EPOCHREALTIME.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <ctime>

namespace probe {

template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

inline std::int64_t nowMicros() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace probe
