// Any bytes, read as each JSON file the player reads: the reader either binds
// them or reports an error, and what the player writes back reads the same.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/config/config.hpp"
#include "core/low/json.hpp"
#include "fuzz_folder.hpp"
#include "play/font/font.hpp"
#include "play/verse/content.hpp"

namespace low = core::low;

namespace {

template <class T>
bool bind(const low::JsonValue& value) {
  T target{};
  return static_cast<bool>(low::BindJSON(value, target));
}

// The saved state's lists and texts: whatever was bound is written and read back unchanged.
template <class T>
void roundTrip(const low::JsonValue& value) {
  T bound{};
  if (!low::BindJSON(value, bound)) return;
  auto written = low::MarshalJSON(bound);
  if (!written) return;
  auto reparsed = low::ParseJSON(*written);
  if (!reparsed) fuzzing::broken("the writer's output does not parse");
  T again{};
  if (!low::BindJSON(*reparsed, again)) fuzzing::broken("the writer's output does not bind");
  if (again != bound) fuzzing::broken("a value changed on the way through the writer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = low::ParseJSON(text);
  if (!value) return 0;
  bind<core::config::Config>(*value);
  bind<play::font::FontsConfig>(*value);
  bind<std::unordered_map<std::string, std::string>>(*value);  // string tables, native names
  bind<play::verse::VerseInfo>(*value);
  bind<play::verse::PlaceInfo>(*value);
  bind<play::verse::Portal>(*value);
  bind<std::vector<play::verse::ThingInfo>>(*value);
  roundTrip<std::string>(*value);               // selected verse, current place
  roundTrip<std::vector<std::string>>(*value);  // found places, opened portals, acquired things
  return 0;
}
