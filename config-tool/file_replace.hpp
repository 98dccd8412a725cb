#pragma once

#include <string>
#include <string_view>

#include "config-tool/config_store.hpp"

namespace config_tool {

// Replaces the content of the file at `path` by `content` so that a crash
// leaves either the old or the new content, never a part: the text goes to a
// new file beside it, is flushed to disk and renamed over the old one. A
// symbolic link is followed and its target replaced; an existing file's
// permission bits are kept, a new file gets the usual ones less the umask.
// An existing file that may not be written is refused, as a write in place
// would be. Errors: the system's message of the failed step, with the file's name;
// nothing is left behind then and the old file is unchanged.
Status ReplaceFileContent(const std::string& path, std::string_view content);

}  // namespace config_tool
