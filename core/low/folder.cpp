/*
 * Wraps a POSIX directory stream: the constructor opens it and keeps errno on failure for
 * missing() and openError(), names() reads entries until the stream ends, and Closer releases the
 * stream with closedir. IsFolder asks stat directly, following links.
 */
#include "core/low/folder.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace core::low {

void Folder::Closer::operator()(void* dir) const { ::closedir(static_cast<DIR*>(dir)); }

Folder::Folder(const std::string& path) : dir_(::opendir(path.c_str())) {
  if (!dir_) openErrno_ = errno;
}

bool Folder::missing() const { return !dir_ && (openErrno_ == ENOENT || openErrno_ == ENOTDIR); }

std::string Folder::openError() const { return std::strerror(openErrno_); }

Result<std::vector<std::string>> Folder::names() {
  std::vector<std::string> found;
  for (;;) {
    // readdir returns null both at the end of the stream and on failure, so errno is cleared first
    // and a nonzero value afterwards can only be its failure.
    errno = 0;
    const dirent* entry = ::readdir(static_cast<DIR*>(dir_.get()));
    if (!entry) {
      if (errno != 0) return fail(std::strerror(errno));
      return found;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") found.emplace_back(name);
  }
}

Result<bool> IsFolder(const std::string& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
  return S_ISDIR(info.st_mode);
}

}  // namespace core::low
