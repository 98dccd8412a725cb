#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Tiny clips for the decoder's tests, made once per build tree by
// tools/make-test-clips.sh into GS_TEST_CLIPS (the script lists them). A name
// without a clip ("missing.mp4") names a file that does not exist.
// "pipe.mp4" is a named pipe of this test program's own, so that releasing it
// never touches a reader in another program.
class ClipFixtures {
 public:
  static const ClipFixtures& Get() {
    static const ClipFixtures fixtures;
    return fixtures;
  }
  ~ClipFixtures() { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const {
    if (name == kPipe) return (dir_ / kPipe).string();
    return (std::filesystem::path(GS_TEST_CLIPS) / name).string();
  }

  // Lets a reader blocked opening the pipe at `path` go on, to end a test that
  // failed: a writer opens it and closes it at once, so the reader sees its end.
  static void releasePipe(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }

 private:
  static constexpr const char* kPipe = "pipe.mp4";

  ClipFixtures() : dir_(std::filesystem::temp_directory_path() / ("gs_clips_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    if (::mkfifo((dir_ / kPipe).c_str(), 0600) != 0) std::abort();
  }

  std::filesystem::path dir_;
};
