#pragma once
// The process's standard output and standard error as the console output
// needs them: whether a stream is open, whether it is a terminal, and
// unbuffered writes of whole texts.

#include <cstdint>
#include <memory>
#include <string_view>

namespace qel::platform {

enum class TStandardStream { Output, Error };

class IStandardStreams {
 public:
  virtual ~IStandardStreams() = default;
  // The stream has an open descriptor.
  [[nodiscard]] virtual bool IsOpen(TStandardStream stream) const = 0;
  // The stream is a terminal (not a file or a pipe).
  [[nodiscard]] virtual bool IsTerminal(TStandardStream stream) const = 0;
  // Writes every byte; the program's error number (OsError.h), 0 on success.
  [[nodiscard]] virtual std::uint32_t Write(TStandardStream stream, std::string_view bytes) = 0;
};

// The process's own descriptors 1 and 2. A pipe whose reader has gone
// answers ERROR_BROKEN_PIPE instead of ending the process with SIGPIPE.
std::shared_ptr<IStandardStreams> ProcessStandardStreams();

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed.
// Called first thing at start-up: otherwise the next file the program opens
// takes the free number, and console output would land in that file.
void EnsureStandardDescriptorsOpen() noexcept;

}  // namespace qel::platform
