#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/video/context.hpp"

namespace core::video {

namespace {

// Closes the descriptor it holds.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The folder must exist and be a directory; it is opened only for this test.
// Non-blocking, so that a named pipe in its place is refused instead of waiting for a writer.
low::Status checkFolder(const std::string& folder) {
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return low::fail("Cannot open dir '" + folder + "'!");
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return low::fail("Cannot get stats of dir '" + folder + "'!");
  if (!S_ISDIR(info.st_mode)) return low::fail("Dir '" + folder + "' not found!");
  return {};
}

// "0001" ... "9999", then "10000" and on.
std::string frameName(std::int64_t index) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%04lld", static_cast<long long>(index));
  return digits;
}

}  // namespace

low::Result<Animage*> Context::LoadAnimage(const std::string& apath) {
  auto animg = std::make_unique<Animage>();
  auto single = loadFrame(apath);
  if (single) {
    animg->frames.push_back(std::move(*single));
  } else {
    const auto dot = apath.rfind('.');
    if (dot == std::string::npos)
      return low::fail(std::move(single.error()), "Cannot load picture '" + apath + "': ");
    const std::string folder = apath.substr(0, dot);
    const std::string extension = apath.substr(dot);
    if (auto checked = checkFolder(folder); !checked) return std::unexpected(std::move(checked.error()));
    // The first file that fails ends the sequence, and so does one of another
    // size: the mixing draws read two frames at the same offsets.
    for (std::int64_t i = 1;; ++i) {
      auto frame = loadFrame(folder + "/" + frameName(i) + extension);
      if (!frame) break;
      if (!animg->frames.empty() &&
          (frame->width != animg->frames[0].width || frame->height != animg->frames[0].height))
        break;
      animg->frames.push_back(std::move(*frame));
    }
  }
  animages.push_back(std::move(animg));
  return animages.back().get();
}

}  // namespace core::video
