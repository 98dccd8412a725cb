/*
 * Base start keeps both pointers that local() and control() later dereference; stop releases
 * nothing.
 */
#include "play/verse/verse_master.hpp"

namespace play::verse {

core::low::Status VerseMaster::Start(core::Context& engine, state::States& states) {
  ctx = &engine;
  st_ = &states;
  return {};
}

core::low::Status VerseMaster::Stop() { return {}; }

}  // namespace play::verse
