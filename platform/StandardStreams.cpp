#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

int DescriptorOf(TStandardStream stream) {
  return stream == TStandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

class TProcessStandardStreams final : public IStandardStreams {
 public:
  bool IsOpen(TStandardStream stream) const override { return fcntl(DescriptorOf(stream), F_GETFD) != -1; }

  bool IsTerminal(TStandardStream stream) const override { return isatty(DescriptorOf(stream)) == 1; }

  std::uint32_t Write(TStandardStream stream, std::string_view bytes) override {
    const int descriptor = DescriptorOf(stream);
    while (!bytes.empty()) {
      const ssize_t written = write(descriptor, bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return LastOSError();
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return winerror::ERROR_SUCCESS;
  }
};

}  // namespace

std::shared_ptr<IStandardStreams> ProcessStandardStreams() {
  static const auto streams = std::make_shared<TProcessStandardStreams>();
  return streams;
}

}  // namespace qel::platform
