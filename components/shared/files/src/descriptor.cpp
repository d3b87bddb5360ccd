#include "files/descriptor.hpp"

#include <unistd.h>

namespace kvt::files {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.release();
  }
  return *this;
}

void Descriptor::reset() {
  // close is not retried on EINTR: Linux has released the descriptor by then, and a second close
  // could close one another thread has just opened.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace kvt::files
