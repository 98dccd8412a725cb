#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/low/error.hpp"

namespace core::low {

// The whole content of a file. Errors: the file system's text, naming the path;
// "'<path>' is not a regular file" for a named pipe, which is never waited on.
Result<std::string> ReadFile(const std::string& path);

// The error of a reader that refused what is at `path`: a named pipe, or
// anything else it does not read.
Error NotRegularFile(const std::string& path);

// Replaces the content of the file at `path` with `bytes`. Where a new file
// can take its place unchanged, so that a crash leaves either the old or the
// new content: a temporary file in the same folder is written, synced and
// renamed over it, keeping the permission bits, owner and group. Otherwise it
// is truncated and rewritten in place: when no file can be made beside it,
// when it has more than one hard link, or when its owner or group cannot be
// given to a new file. A new file gets 0664 under the process's umask; a
// symbolic link is written through to its target. An existing file that is
// not a regular one, or that the process may not write, is refused as a write
// in place would refuse it. Errors: the file system's text naming the file
// ("'<path>' is not a regular file" for a folder, a pipe or a device); a
// failed replacement leaves the old file untouched and nothing beside it.
Status ReplaceFile(const std::string& path, std::string_view bytes);

// Makes the folder `path` and its missing parents with `mode` (less the
// umask); nothing happens to those that exist. Errors: the system's text; a
// part that exists but is not a folder fails with ENOTDIR's text.
Status MakeFolders(const std::string& path, mode_t mode);

// A new folder that appears under its final name whole or not at all: it is
// made and filled under a fresh name beside the final one, then Commit syncs
// it and renames it. Until then, or when Commit fails, it is removed with the
// files written into it when the object goes.
class FreshFolder {
 public:
  // Makes the parents of `path` and the fresh folder beside it, both with
  // `mode`. Errors: the system's text.
  static Result<FreshFolder> Make(const std::string& path, mode_t mode);
  FreshFolder(FreshFolder&& other) noexcept;
  FreshFolder& operator=(FreshFolder&&) = delete;
  ~FreshFolder();

  // Where to write the folder's files meanwhile.
  const std::string& Path() const { return fresh_; }
  // Renames it to its final name, which must not exist, and makes the rename
  // durable. Errors: the system's text; the fresh folder is then removed.
  Status Commit();

 private:
  FreshFolder(std::string final, std::string fresh) : final_(std::move(final)), fresh_(std::move(fresh)) {}
  std::string final_;
  std::string fresh_;  // empty once committed or moved from
};

// The file's lines, cut at each line feed, without it; a carriage return stays;
// bytes after the last line feed are dropped. Errors: the file system's text.
Result<std::vector<std::string>> ReadStrings(const std::string& path);

}  // namespace core::low
