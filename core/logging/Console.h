#pragma once
// Text for a command prompt or a script: standard output and standard error,
// whether they go to a terminal or are redirected into a file or a pipe.
// The text is UTF-8 without a byte-order mark (the switch "NOUTF8BOM" is
// accepted and changes nothing). Output happens on the main thread; other
// threads' writes are queued there and the call returns at once.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/StandardStreams.h"

namespace qel {

class TConsole {
 public:
  // True when standard output or standard error is redirected.
  [[nodiscard]] static bool IsOutputRedirected();
  // The text to standard output, as it is.
  static void Write(std::string_view message);
  // The text, secrets masked, and a line break to standard error; red when
  // only standard output is redirected, so errors stand out on the terminal.
  static void WriteError(std::string_view message);
  // The system's text for the error, the path and the error code, as one line.
  static void WriteError(std::uint32_t errorCode, std::string_view path);

  // The streams written to (the process's own for an empty pointer); the
  // redirection facts are taken afresh at the next write.
  static void SetStandardStreams(std::shared_ptr<platform::IStandardStreams> streams);

 private:
  static void WriteConsole(platform::TStandardStream stream, std::string_view message);
};

}  // namespace qel
