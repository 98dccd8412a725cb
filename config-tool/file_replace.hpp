#pragma once

#include <string>
#include <string_view>

#include "config-tool/config_store.hpp"

namespace config_tool {

// Replaces the content of the file at `path` by `content`. Where a new file
// can take its place unchanged, so that a crash leaves either the old or the
// new content, never a part: the text goes to a new file beside it, is
// flushed to disk and renamed over the old one, keeping its permission bits,
// owner and group. Otherwise the file is truncated and rewritten in place:
// when no file can be made beside it, when it has more than one hard link,
// or when its owner or group cannot be given to a new file. A symbolic link
// is followed and its target written; a new file gets the usual bits less
// the umask. An existing file that may not be written is refused. Errors: the
// system's message of the failed step, with the file's name; a failed
// replacement leaves nothing behind and the old file unchanged.
Status ReplaceFileContent(const std::string& path, std::string_view content);

}  // namespace config_tool
