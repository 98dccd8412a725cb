#include "config-tool/file_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace config_tool {

namespace {

// Matches the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;

std::string systemError(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a write through `path` lands in: links followed, even to a target
// that does not exist yet (writing through such a link creates it).
std::expected<std::string, std::string> linkTarget(const std::string& path) {
  std::string target = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) return target;
      return std::unexpected(systemError("Cannot inspect", target, errno));
    }
    if (!S_ISLNK(info.st_mode)) return target;
    std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
    if (length < 0) return std::unexpected(systemError("Cannot read the link", target, errno));
    link.resize(static_cast<std::size_t>(length));
    target = (!link.empty() && link.front() == '/') ? link : folderOf(target) + "/" + link;
  }
  return std::unexpected(systemError("Cannot follow", path, ELOOP));
}

// Creates a new, empty file beside `target` that no one else has opened.
// Errors: the system's error number.
std::expected<std::pair<int, std::string>, int> createTemporary(const std::string& target) {
  const std::string folder = folderOf(target);
  const std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  std::random_device seed;
  std::mt19937 generator(seed());
  for (int attempt = 0;; ++attempt) {
    const std::string name = folder + "/." + base + "." + std::to_string(generator() % 1000000) + ".tmp";
    // 0666 lets the umask decide the bits of a new file, as for any created file.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::pair{fd, name};
    if (errno != EEXIST || attempt >= 100) return std::unexpected(errno);
  }
}

Status writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string(std::strerror(errno)));
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Truncates and rewrites the file itself; a new one gets the usual bits less the umask.
Status writeInPlace(const std::string& target, std::string_view content) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(systemError("Cannot write", target, errno));
  if (const auto written = writeAll(fd, content); !written) {
    ::close(fd);
    return std::unexpected("Cannot write \"" + target + "\": " + written.error());
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return std::unexpected(systemError("Cannot flush", target, error));
  }
  if (::close(fd) != 0) return std::unexpected(systemError("Cannot close", target, errno));
  return {};
}

}  // namespace

Status ReplaceFileContent(const std::string& path, std::string_view content) {
  const auto target = linkTarget(path);
  if (!target) return std::unexpected(target.error());

  struct stat old {};
  const bool exists = ::stat(target->c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return std::unexpected(systemError("Cannot inspect", *target, errno));
  if (exists && !S_ISREG(old.st_mode)) {
    return std::unexpected("Cannot replace \"" + *target + "\": not a regular file");
  }
  // The rename would also replace a file its owner made read-only; a file we
  // may not write stays as it is, as a write in place would leave it.
  if (exists) {
    const int probe = ::open(target->c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return std::unexpected(systemError("Cannot write", *target, errno));
    ::close(probe);
  }

  // A new file in its place would leave the other names of the old one behind.
  if (exists && old.st_nlink > 1) return writeInPlace(*target, content);
  auto temporary = createTemporary(*target);
  if (!temporary) {
    // A folder we may not add to can still hold a file we may write; other
    // failures (a full disk) would fail the write in place too, after the
    // truncation, so they leave the old file as it is.
    const int error = temporary.error();
    if (error == EACCES || error == EPERM || error == ENAMETOOLONG) return writeInPlace(*target, content);
    return std::unexpected(systemError("Cannot create a file beside", *target, error));
  }
  const int fd = temporary->first;
  const std::string name = temporary->second;

  const auto abandon = [&name](std::string message) -> Status {
    ::unlink(name.c_str());
    return std::unexpected(std::move(message));
  };

  if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
    const int error = errno;
    ::close(fd);
    return abandon(systemError("Cannot set the permissions of", name, error));
  }
  struct stat made {};
  if (exists && ::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // An owner or group we may not give a new file stays with the file written in place.
    ::close(fd);
    ::unlink(name.c_str());
    return writeInPlace(*target, content);
  }
  if (const auto written = writeAll(fd, content); !written) {
    ::close(fd);
    return abandon("Cannot write \"" + name + "\": " + written.error());
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return abandon(systemError("Cannot flush", name, error));
  }
  if (::close(fd) != 0) return abandon(systemError("Cannot close", name, errno));
  if (::rename(name.c_str(), target->c_str()) != 0) {
    return abandon(systemError("Cannot replace", *target, errno));
  }

  // The rename itself reaches the disk with the folder; the new content is in
  // place already, so a failure here is not worth reporting.
  const int folder = ::open(folderOf(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return {};
}

}  // namespace config_tool
