#pragma once
// Reading a text stream line by line in characters of one or two bytes.
//
// A line ends at LF or at CR LF; the break is not part of the line. A CR
// that no LF follows stays in the line (and at the very end of the stream
// too). The answer is the number of characters counted for the line, where a
// kept CR does not count, or -1 at the end of the stream when the line got
// nothing: an empty line in the middle answers 0, and a final LF gives no
// further line.

#include <string>

#include "core/streams/Stream.h"

namespace qel {

// Characters of one byte each, as they stand.
int ReadByteLine(TStream& stream, std::string& line);
// Characters of two bytes (UTF-16 code units) in the byte order given; a
// single byte left at the end is no character.
int ReadWordLine(TStream& stream, std::u16string& line, bool bigEndian);

}  // namespace qel
