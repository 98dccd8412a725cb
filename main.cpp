// The player: loads the settings, builds the engine, runs the plays.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/config/config.hpp"
#include "core/context.hpp"
#include "play/play.hpp"

namespace {

namespace low = core::low;

// The engine is held by the caller, so a failed run can end the process
// without tearing down parts that background loaders may still use.
low::Status run(core::config::Config& config, std::unique_ptr<core::Context>& engine) {
  auto loaded = core::config::Load();
  if (!loaded) return low::fail(std::move(loaded.error()), "Cannot load settings: ");
  config = std::move(*loaded);

  auto built = core::Init(config);
  if (!built) return low::fail(std::move(built.error()), "Cannot init Context: ");
  engine = std::move(*built);

  if (auto played = play::Play(*engine); !played) return low::fail(std::move(played.error()), "Cannot play: ");

  engine->Drop();
  return {};
}

}  // namespace

int main() {
  // Both live to the end of the process, also after a failure.
  static core::config::Config config;
  static std::unique_ptr<core::Context> engine;
  if (auto result = run(config, engine); !result) {
    const std::string line = "Error: " + result.error().text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    // Leave at once: loader threads may still run and must not be torn down.
    std::_Exit(1);
  }
  return 0;
}
