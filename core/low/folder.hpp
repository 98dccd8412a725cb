#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/low/error.hpp"

namespace core::low {

// An opened folder, closed when it goes out of scope.
class Folder {
 public:
  explicit Folder(const std::string& path);

  bool isOpen() const { return dir_ != nullptr; }
  // The open failed because nothing is there, or the path is not a folder;
  // any other failure (permissions, no free handle, a link loop) is an error.
  bool missing() const;
  // The system's text for the failed open.
  std::string openError() const;

  // Every entry name except "." and "..", in the order the file system gives.
  // Errors: the system's text.
  Result<std::vector<std::string>> names();

 private:
  struct Closer {
    void operator()(void* dir) const;
  };
  std::unique_ptr<void, Closer> dir_;
  int openErrno_ = 0;
};

// Whether `path` (links followed) is a folder. Errors: the system's text.
Result<bool> IsFolder(const std::string& path);

}  // namespace core::low
