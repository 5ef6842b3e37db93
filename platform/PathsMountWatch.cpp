#include "platform/PathsMountWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qel::platform {

TMountTableWatch::TMountTableWatch() : fDescriptor(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC)) {}

TMountTableWatch::~TMountTableWatch() {
  if (fDescriptor >= 0) ::close(fDescriptor);
}

bool TMountTableWatch::HasChanged() {
  if (fDescriptor < 0) return true;
  // Each poll that reports the change also acknowledges it.
  pollfd request{fDescriptor, POLLPRI, 0};
  const int ready = ::poll(&request, 1, 0);
  const bool changed = ready < 0 || (ready > 0 && (request.revents & (POLLPRI | POLLERR)) != 0);
  const bool first = !fAsked;
  fAsked = true;
  return first || changed;
}

}  // namespace qel::platform
