#pragma once

#include <string>
#include <vector>

#include "core/low/error.hpp"

namespace core::low {

// The whole content of a file. Errors: the file system's text, naming the path.
Result<std::string> ReadFile(const std::string& path);

// Replaces the file at `path` with `bytes` so that a crash leaves either the old
// or the new content: a temporary file in the same folder is written, synced and
// renamed over the target. An existing file keeps its permission bits; a new one
// gets 0664 under the process's umask; a symbolic link is written through to its
// target. Errors: the file system's text; the old file is then untouched.
Status WriteFileAtomic(const std::string& path, const std::string& bytes);

// The file's lines, cut at each line feed, without it; a carriage return stays;
// bytes after the last line feed are dropped. Errors: the file system's text.
Result<std::vector<std::string>> ReadStrings(const std::string& path);

}  // namespace core::low
