#pragma once
// The encodings that the streams share: UTF-8 without byte-order mark, and
// the ANSI code page, which is Windows-1252 here so that 8-bit texts written
// on Windows read the same.

#include "core/files/TextEncoding.h"

namespace qel {

// One object for the whole program; safe to ask from any thread.
[[nodiscard]] const TTextEncoding& GetUTF8EncodingNoBOM();
// Windows-1252, one object for the whole program.
[[nodiscard]] const TTextEncoding& GetAnsiCodePageEncoding();

}  // namespace qel
