#pragma once

#include <cstdint>
#include <string>

#include "core/low/error.hpp"

namespace core::config {

// The player's settings, as read from "config.json". The player has no
// defaults of its own: a member the file leaves out stays zero, false or empty.
struct Config {
  std::string AppWindowName;
  std::int64_t XRes = 0;  // 0 in XRes or YRes: the display's size
  std::int64_t YRes = 0;
  bool FullScr = false;
  bool FullScrDesk = false;
  bool VSync = false;
  std::int64_t Framerate = 0;
  std::int64_t MouseSensitivity = 0;
  bool LeftHand = false;
  bool Mute = false;
  std::int64_t VolSound = 0;
  std::int64_t VolMusic = 0;
  std::int64_t VolSpeech = 0;
  std::string Lang;
  // Not a setting: the processors this process may run on, whatever the file says.
  std::int64_t NumCPU = 0;

  template <class Self, class Visit>
  static void jsonFields(Self& self, Visit&& visit) {
    visit("AppWindowName", self.AppWindowName);
    visit("XRes", self.XRes);
    visit("YRes", self.YRes);
    visit("FullScr", self.FullScr);
    visit("FullScrDesk", self.FullScrDesk);
    visit("VSync", self.VSync);
    visit("Framerate", self.Framerate);
    visit("MouseSensitivity", self.MouseSensitivity);
    visit("LeftHand", self.LeftHand);
    visit("Mute", self.Mute);
    visit("VolSound", self.VolSound);
    visit("VolMusic", self.VolMusic);
    visit("VolSpeech", self.VolSpeech);
    visit("Lang", self.Lang);
    visit("NumCPU", self.NumCPU);
  }

  // Sets the values that are not read from the file.
  void derive();
};

inline constexpr const char* kConfigFile = "config.json";

// Reads "config.json" from the working folder into a zeroed record and sets
// NumCPU. Errors: "Cannot decode 'config.json': " + the reading error.
low::Result<Config> Load();

// The processors this process may run on (its affinity mask), never below 1.
std::int64_t processorCount();

}  // namespace core::config
