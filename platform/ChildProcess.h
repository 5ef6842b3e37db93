#pragma once
// Starting a child program from an argument vector (posix_spawn: no shell
// reads anything), with its standard streams on pipes when asked, and
// reading those pipes to their end.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileDescriptor.h"

namespace qel::platform {

struct TSpawnOptions {
  std::string WorkingFolder;  // empty: this process's folder
  bool OwnGroup = false;      // the child leads a new process group
  // Each redirected stream is a pipe whose other end this process holds; the
  // others are this process's own.
  bool RedirectInput = false;
  bool RedirectOutput = false;
  bool RedirectError = false;
  // The streams that are not redirected read from and write to /dev/null
  // instead of this process's own.
  bool DiscardOthers = false;
};

struct TSpawnedChild {
  int ProcessId = 0;
  TFileDescriptor Input;   // write end, when redirected
  TFileDescriptor Output;  // read end, when redirected
  TFileDescriptor Error;   // read end, when redirected
};

// Starts the program at path (not searched in PATH) with the arguments.
// Returns 0 or the error number of the failure (of the program or of the
// folder); the child is then the caller's to wait for.
[[nodiscard]] std::uint32_t SpawnChild(const std::string& path, const std::vector<std::string>& arguments,
                                       const TSpawnOptions& options, TSpawnedChild& child);

enum class TChildStream { Output, Error };

// Reads the open pipes among output and error until their writers have
// closed them, both at once, so that a child filling one pipe while nobody
// reads it cannot stall. Each read takes at most chunkBytes, handed over as
// it arrives. Returns 0, or the error number of a failed read.
[[nodiscard]] std::uint32_t ReadPipesToEnd(TFileDescriptor& output, TFileDescriptor& error, std::size_t chunkBytes,
                                           const std::function<void(TChildStream, std::string_view)>& onChunk);

}  // namespace qel::platform
