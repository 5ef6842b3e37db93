#pragma once
// Telling, before a reader opens a file by its path, whether the file can be
// read like a document at all.

#include <string_view>

namespace qel::platform {

// Whether the path (links followed) names a regular file that this process
// can open for reading. The open never waits, so a FIFO, socket or device
// named like a document answers false at once; so do folders.
[[nodiscard]] bool IsReadableRegularFile(std::string_view path);

}  // namespace qel::platform
