/*
 * Reads the selected verse id from its JSON file when the run starts and writes it back when the
 * run ends, wrapping each JSON failure in a message that names the file.
 */
#include "play/state/control.hpp"

#include "core/low/json.hpp"

namespace play::state {

namespace low = core::low;

low::Status Control::Init() {
  // Set before the read, so CurrPlay is "INTRO" even when Init fails.
  CurrPlay = kIntroPlay;
  if (auto read = low::DecodeJSON(kVerseIdFile, SelVerseId); !read)
    return low::fail(std::move(read.error()), std::string("Cannot load verse Id from '") + kVerseIdFile + "': ");
  return {};
}

low::Status Control::Drop() {
  if (auto written = low::EncodeJSON(kVerseIdFile, SelVerseId); !written)
    return low::fail(std::move(written.error()), std::string("Cannot save verse Id to '") + kVerseIdFile + "': ");
  return {};
}

}  // namespace play::state
