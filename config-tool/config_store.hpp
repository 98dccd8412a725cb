#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace config_tool {

// A failure of the store travels up as its message; the form shows it.
using Status = std::expected<void, std::string>;

// The settings the tool edits, in the order they are read and written.
struct TConfig {
  std::string AppWindowName;
  std::int32_t XRes = 0;
  std::int32_t YRes = 0;
  bool FullScr = false;
  bool FullScrDesk = false;
  bool VSync = false;
  std::int32_t Framerate = 0;
  std::int32_t MouseSensitivity = 0;
  bool LeftHand = false;
  bool Mute = false;
  std::int32_t VolSound = 0;
  std::int32_t VolMusic = 0;
  std::int32_t VolSpeech = 0;
  std::string Lang;

  bool operator==(const TConfig&) const = default;
};

// The one settings record of the program: all zero until the first LoadConfig;
// the form's handlers change it, SaveConfig writes it out.
extern TConfig Config;

// The settings file, relative to the working folder (the player reads the same).
inline constexpr std::string_view ConfigFileName = "config.json";

struct TResolutionEntry {
  std::int32_t Width;
  std::int32_t Height;
};

// Entry 0 stands for the display's own size.
inline constexpr std::array<TResolutionEntry, 14> Resolutions{{
    {0, 0},
    {800, 450},
    {800, 600},
    {960, 540},
    {960, 720},
    {1024, 576},
    {1024, 600},
    {1024, 768},
    {1280, 720},
    {1280, 1024},
    {1366, 768},
    {1600, 900},
    {1600, 1200},
    {1920, 1080},
}};

struct TLanguageEntry {
  std::string_view Code;        // names the player's language folder
  std::string_view NativeName;  // UTF-8, in the language's own script
};

// The stored order is the order of the form's list; it is not alphabetical.
inline constexpr std::array<TLanguageEntry, 53> LanguageTable{{
    {"afr", "Afrikaans"},
    {"alb", "Shqip"},
    {"amh", "አማርኛ"},
    {"ara", "العربية"},
    {"bas", "Euskara"},
    {"ben", "বাংলা"},
    {"bos", "Bosanski"},
    {"cat", "Català"},
    {"chi", "中文"},
    {"cro", "Hrvatski"},
    {"cze", "Čeština"},
    {"bul", "Български"},
    {"dan", "Dansk"},
    {"dut", "Nederlands"},
    {"eng", "English"},
    {"est", "Eesti"},
    {"fil", "Filipino"},
    {"fin", "Suomi"},
    {"fre", "Français"},
    {"gal", "Galego"},
    {"ger", "Deutsch"},
    {"gre", "Ελληνικά"},
    {"heb", "עברית"},
    {"hin", "हिन्दी"},
    {"hun", "Magyar"},
    {"ind", "Bahasa Indonesia"},
    {"ice", "Íslenska"},
    {"iri", "Gaeilge"},
    {"ita", "Italiano"},
    {"jap", "日本語"},
    {"kor", "한국어"},
    {"lat", "Latviešu"},
    {"lit", "Lietuvių"},
    {"mac", "Македонски"},
    {"mal", "മലയാളം"},
    {"nor", "Norsk"},
    {"per", "فارسی"},
    {"pol", "Polski"},
    {"por", "Português"},
    {"pun", "ਪੰਜਾਬੀ"},
    {"rom", "Română"},
    {"rus", "Русский"},
    {"ser", "Српски"},
    {"slo", "Slovenčina"},
    {"spa", "Español"},
    {"swa", "Kiswahili"},
    {"swe", "Svenska"},
    {"tam", "தமிழ்"},
    {"tha", "ภาษาไทย"},
    {"tur", "Türkçe"},
    {"ukr", "Українська"},
    {"vie", "Tiếng Việt"},
    {"wel", "Cymraeg"},
}};

// The settings LoadConfig gives when "config.json" has none of its members.
TConfig ConfigDefaults();

// Fills Config from "config.json", member by member, each missing one taking
// its default. A missing file gives all defaults. Errors: the file cannot be
// read (the system's message), is not JSON (the JSON reader's message), or is
// not a JSON object ("\"config.json\" is not a valid JSON configuration
// file."); Config is then unchanged.
Status LoadConfig();

// Merges Config into "config.json" as it is on disk now: members the tool does
// not know keep their places and their values as written. The file is
// written by core::low::ReplaceFile: replaced whole where that keeps it as it
// was, else in place. Errors: those of reading (nothing is written then), and
// "Cannot write \"config.json\": " with the system's message of a failed write.
Status SaveConfig();

}  // namespace config_tool
