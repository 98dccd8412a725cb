#pragma once

#include <sys/types.h>
#include <unistd.h>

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

}  // namespace testing_support
