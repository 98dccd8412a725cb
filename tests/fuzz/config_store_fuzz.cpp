// Any bytes as the settings tool's "config.json": reading either fails or
// gives settings; saving them merges into the file, and the merged file reads
// back to the same settings, and a second save changes no byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config-tool/config_store.hpp"
#include "fuzz_folder.hpp"

using namespace config_tool;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::workInFreshFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::writeBytes(ConfigFileName, std::string_view(reinterpret_cast<const char*>(data), size));
  Config = ConfigDefaults();
  if (!LoadConfig()) return 0;
  const TConfig read = Config;
  if (!SaveConfig()) fuzzing::broken("settings that were read cannot be saved");
  const auto saved = fuzzing::readBytes(ConfigFileName);
  Config = TConfig{};
  if (!LoadConfig()) fuzzing::broken("the saved file cannot be read");
  if (!(Config == read)) fuzzing::broken("the saved file reads back to other settings");
  if (!SaveConfig()) fuzzing::broken("a second save failed");
  if (fuzzing::readBytes(ConfigFileName) != saved) fuzzing::broken("a second save changed the file");
  return 0;
}
