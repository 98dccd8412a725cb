// The generated verse with one of its files replaced by the fuzzer's bytes, or
// one file or folder renamed to them: loading either succeeds or fails with an
// error, and the catalogue of verses likewise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.hpp"
#include "fuzz_folder.hpp"
#include "play/verse/catalogue.hpp"
#include "play/verse/loader.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kVerse = "verses/alpha";

std::unique_ptr<core::Context> engine;
// Every file and folder of the verse, in a fixed order, so an input means the same on every run.
std::vector<fs::path> entries;

// A name the fuzzer chose, made into one folder entry's name.
std::string entryName(std::string_view bytes) {
  std::string name(bytes.substr(0, 64));
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\0', '_');
  if (name.empty() || name == "." || name == "..") name += "x";
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  fuzzing::workInFreshFolder();
  fs::create_directories("verses");
  fs::copy(GS_VERSE_FIXTURE "/verses/alpha", kVerse, fs::copy_options::recursive);
  fs::create_directories("langs/eng");
  fuzzing::writeBytes("langs/natives.json", R"({"eng":"English"})");
  for (const auto& entry : fs::recursive_directory_iterator(kVerse)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());

  core::config::Config config;
  config.AppWindowName = "verse fuzzing";
  config.XRes = 320;
  config.YRes = 180;
  config.Framerate = 30;
  config.Mute = false;
  config.VolSound = config.VolMusic = config.VolSpeech = 64;
  config.Lang = "eng";
  config.NumCPU = 1;
  auto made = core::Init(config);
  if (!made) fuzzing::broken("the engine cannot start");
  engine = std::move(*made);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const fs::path target = entries[(data[0] | data[1] << 8) % entries.size()];
  const bool rename = (data[0] & 0x80) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);

  std::error_code ignored;
  std::string original;
  fs::path renamed;
  if (rename) {
    renamed = target.parent_path() / entryName(rest);
    if (fs::exists(renamed, ignored)) return 0;
    fs::rename(target, renamed);
  } else {
    if (!fs::is_regular_file(target)) return 0;
    original = fuzzing::readBytes(target);
    fuzzing::writeBytes(target, rest);
  }

  (void)play::verse::loadVerse(*engine, "alpha");
  (void)play::verse::LoadAllVerseInfos(*engine);
  engine->Clean();

  if (rename)
    fs::rename(renamed, target);
  else
    fuzzing::writeBytes(target, original);
  return 0;
}
