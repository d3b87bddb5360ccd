// The extension links the C++ runtime statically, and that runtime's std::random_device calls
// arc4random, which glibc has only from 2.36 on: referring to glibc's would raise the oldest
// glibc the package runs on. This definition answers those references inside the image (it is
// hidden) from the kernel's generator, which glibc has offered since 2.25.
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

extern "C" __attribute__((visibility("hidden"))) std::uint32_t arc4random() {
  std::uint32_t value = 0;
  // Without GRND_NONBLOCK a read of four bytes waits only until the generator is first seeded.
  while (true) {
    if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value)) return value;
    if (errno != EINTR) break;
  }
  // A kernel without the call: the clock, the best this process has without it.
  return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() * 0x9E3779B9u);
}
