#include "play/verse/local.hpp"

namespace play::verse {

void Local::Init() { Cursor = CursorLook; }

}  // namespace play::verse
