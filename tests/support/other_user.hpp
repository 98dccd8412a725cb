#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.hpp"

namespace testing_support {

// The unprivileged user the file tests act as when they run as root, which
// may write any file and give any file away.
inline constexpr uid_t kNobody = 65534;

// While it lives, the process acts as `kNobody` when it runs as root (its
// group stays root's); otherwise it changes nothing.
class AsOtherUserIfRoot {
 public:
  AsOtherUserIfRoot() : switched_(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
  ~AsOtherUserIfRoot() {
    if (switched_) (void)::seteuid(0);
  }
  AsOtherUserIfRoot(const AsOtherUserIfRoot&) = delete;
  AsOtherUserIfRoot& operator=(const AsOtherUserIfRoot&) = delete;

 private:
  bool switched_;
};

// Makes, in the working folder, files that `kNobody` (in root's group) may
// write but whose owner and group it may not give to a new file: one of
// root's, and one of its own in a group it is not in. Then `write(name)` runs
// as `kNobody` on each; each must then hold `written` and keep its owner and
// group. Needs root, and a working folder open to all.
template <class Write>
void expectWritesKeepOwnersTheWriterCannotGive(Write&& write, const std::string& written) {
  struct Foreign {
    const char* name;
    uid_t owner;
    gid_t group;
  };
  for (const Foreign& file : {Foreign{"root.json", 0, 0}, Foreign{"group.json", kNobody, 4242}}) {
    writeFile(file.name, "old");
    ASSERT_EQ(::chown(file.name, file.owner, file.group), 0);
    ASSERT_EQ(::chmod(file.name, 0666), 0);
    {
      AsOtherUserIfRoot other;
      write(file.name);
    }
    struct stat info{};
    ASSERT_EQ(::stat(file.name, &info), 0);
    EXPECT_EQ(readFile(file.name), written) << file.name;
    EXPECT_EQ(info.st_uid, file.owner) << file.name;
    EXPECT_EQ(info.st_gid, file.group) << file.name;
  }
}

}  // namespace testing_support
