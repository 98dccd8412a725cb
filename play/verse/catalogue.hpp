#pragma once

#include <vector>

#include "core/low/error.hpp"
#include "play/verse/content.hpp"

namespace play::verse {

// The description of every verse folder under "verses", in the order the file
// system lists them (unsorted), each with its picture loaded and running.
// Fails as a whole when "verses" is empty or any entry is not a readable verse
// folder (a symbolic link to a folder counts as one). Errors: "Cannot open
// 'verses': ", "Cannot get verses' dirnames: ", "Cannot open 'verses/<name>': "
// + cause; "No verse dirs found in 'verses'"; "'verses/<name>' is not a dir";
// "Cannot get verse '<name>' info: " + cause.
core::low::Result<std::vector<VerseInfo>> LoadAllVerseInfos(core::Context& ctx);

}  // namespace play::verse
