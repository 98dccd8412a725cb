#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.hpp"

namespace testing_support {

inline constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Lays out, in the working folder, what the player needs before its first play:
// settings for a small window, one language, seven fonts and the saved selection.
inline void writePlayerFolder(const std::string& config = R"({"AppWindowName":"glimmerstray test","XRes":64,
  "YRes":48,"FullScr":false,"FullScrDesk":false,"VSync":false,"Framerate":60,"MouseSensitivity":100,
  "LeftHand":false,"Mute":true,"VolSound":128,"VolMusic":128,"VolSpeech":128,"Lang":"eng"})") {
  writeFile("config.json", config);
  writeFile("langs/natives.json", R"({"eng":"English"})");
  std::filesystem::create_directories("langs/eng");
  std::filesystem::create_directories("fonts");
  std::filesystem::copy_file(kDejaVuSans, "fonts/DejaVuSans.ttf",
                             std::filesystem::copy_options::overwrite_existing);
  writeFile("fonts/fonts.json", R"({"SystemFile":"DejaVuSans.ttf","SystemSize":12,
    "IntroFile":"DejaVuSans.ttf","IntroSize":20,"MetaFile":"DejaVuSans.ttf","MetaSize":18,
    "HelpFile":"DejaVuSans.ttf","HelpSize":14,"CreditsFile":"DejaVuSans.ttf","CreditsSize":16,
    "HoverFile":"DejaVuSans.ttf","HoverSize":14,"PhraseFile":"DejaVuSans.ttf","PhraseSize":16})");
  writeFile("states/verse.json", "\"verse1\"");
}

}  // namespace testing_support
