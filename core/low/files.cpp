#include "core/low/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

namespace core::low {

namespace {

Error systemError(std::string_view operation, const std::string& path, int code) {
  return Error{std::string(operation) + " '" + path + "': " + std::strerror(code)};
}

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the outcome; the destructor then does nothing.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// The mode of a file that a write makes: owner and group may read and write,
// others only read, less the process's umask.
constexpr mode_t kNewFileMode = 0664;

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Syncs a folder, so that the entries made or renamed in it last; a folder
// that cannot be opened or synced loses nothing that was written.
void syncFolder(const std::string& path) {
  FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

// Removes a folder of plain files and the files in it; what cannot go stays.
void removeFolder(const std::string& path) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (dir) {
    while (const dirent* entry = ::readdir(dir.get())) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != "..") ::unlink((path + "/" + std::string(name)).c_str());
    }
  }
  ::rmdir(path.c_str());
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file that an in-place write of `path` would change: symbolic links are
// followed, also a dangling one, whose missing target is then created. A chain
// too long or looping fails as opening it would, rather than replacing a link.
Result<std::string> writeTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info{};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char link[PATH_MAX];
    const ssize_t length = ::readlink(current.c_str(), link, sizeof link - 1);
    if (length < 0) return std::unexpected(systemError("readlink", current, errno));
    std::string target(link, static_cast<std::size_t>(length));
    current = target.starts_with('/') ? target : folderOf(current) + "/" + target;
  }
  return std::unexpected(systemError("open", path, ELOOP));
}

// Truncates and rewrites the file itself, or creates it.
Status writeInPlace(const std::string& target, std::string_view bytes) {
  FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
  if (fd.get() < 0) return std::unexpected(systemError("open", target, errno));
  if (!writeAll(fd.get(), bytes)) return std::unexpected(systemError("write", target, errno));
  if (::fsync(fd.get()) != 0) return std::unexpected(systemError("fsync", target, errno));
  if (fd.close() != 0) return std::unexpected(systemError("close", target, errno));
  return {};
}

}  // namespace

Error NotRegularFile(const std::string& path) { return Error{"'" + path + "' is not a regular file"}; }

Result<std::string> ReadFile(const std::string& path) {
  // Non-blocking, so that opening a named pipe does not wait for a writer.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::unexpected(systemError("open", path, errno));
  struct stat info{};
  if (::fstat(fd.get(), &info) != 0) return std::unexpected(systemError("stat", path, errno));
  if (S_ISFIFO(info.st_mode)) return std::unexpected(NotRegularFile(path));
  std::string content;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(systemError("read", path, errno));
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

Status ReplaceFile(const std::string& path, std::string_view bytes) {
  const auto resolved = writeTarget(path);
  if (!resolved) return std::unexpected(resolved.error());
  const std::string& target = *resolved;
  struct stat old{};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) return std::unexpected(systemError("stat", target, errno));
  if (existed) {
    // A rename would replace a folder's entry whatever it is, and a file that
    // its owner made read-only: both stay as a write in place would leave them.
    if (!S_ISREG(old.st_mode)) return std::unexpected(NotRegularFile(target));
    // Non-blocking, in case the file became a named pipe meanwhile.
    FileDescriptor probe(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (probe.get() < 0) return std::unexpected(systemError("open", target, errno));
  }
  // A new file in its place would leave the other names of the old one behind.
  if (existed && old.st_nlink > 1) return writeInPlace(target, bytes);

  // A fresh name beside the target, so the rename stays on one file system.
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string temporary;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temporary = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(random() % 1000000000);
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) {
    // A folder we may not add to can still hold a file we may write; other
    // failures (a full disk) would fail the write in place too, after the
    // truncation, so they leave the old file as it is.
    if (errno == EACCES || errno == EPERM || errno == ENAMETOOLONG) return writeInPlace(target, bytes);
    return std::unexpected(systemError("open", target, errno));
  }
  FileDescriptor fd(raw);

  auto failWith = [&](std::string_view operation) {
    const int code = errno;
    ::unlink(temporary.c_str());
    return std::unexpected(systemError(operation, target, code));
  };
  if (existed) {
    if (::fchmod(fd.get(), old.st_mode & 07777) != 0) return failWith("chmod");
    struct stat made{};
    if (::fstat(fd.get(), &made) != 0) return failWith("stat");
    const bool sameOwner = made.st_uid == old.st_uid && made.st_gid == old.st_gid;
    // A file we may not give its owner and group is written in place, keeping both.
    if (!sameOwner && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
      ::unlink(temporary.c_str());
      return writeInPlace(target, bytes);
    }
  }
  if (!writeAll(fd.get(), bytes)) return failWith("write");
  if (::fsync(fd.get()) != 0) return failWith("fsync");
  if (fd.close() != 0) return failWith("close");
  if (::rename(temporary.c_str(), target.c_str()) != 0) return failWith("rename");

  syncFolder(folderOf(target));
  return {};
}

Status MakeFolders(const std::string& path, mode_t mode) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return fail(std::strerror(errno));
    if (end == std::string::npos) break;
  }
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
  if (!S_ISDIR(info.st_mode)) return fail(std::strerror(ENOTDIR));
  return {};
}

Result<FreshFolder> FreshFolder::Make(const std::string& path, mode_t mode) {
  if (auto parents = MakeFolders(folderOf(path), mode); !parents) return std::unexpected(parents.error());
  for (int attempt = 0;; ++attempt) {
    std::string fresh = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    if (::mkdir(fresh.c_str(), mode) == 0) return FreshFolder(path, std::move(fresh));
    if (errno != EEXIST || attempt >= 100) return fail(std::strerror(errno));
  }
}

FreshFolder::FreshFolder(FreshFolder&& other) noexcept
    : final_(std::move(other.final_)), fresh_(std::exchange(other.fresh_, {})) {}

FreshFolder::~FreshFolder() {
  if (!fresh_.empty()) removeFolder(fresh_);
}

Status FreshFolder::Commit() {
  syncFolder(fresh_);
  if (::rename(fresh_.c_str(), final_.c_str()) != 0) return fail(std::strerror(errno));
  fresh_.clear();
  syncFolder(folderOf(final_));
  return {};
}

Result<std::vector<std::string>> ReadStrings(const std::string& path) {
  auto content = ReadFile(path);
  if (!content) return std::unexpected(std::move(content.error()));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = content->find('\n'); end != std::string::npos; end = content->find('\n', start)) {
    lines.emplace_back(content->substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace core::low
