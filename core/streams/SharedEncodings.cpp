/*
 * Each encoding is built on its function's first call; C++ makes other threads wait until it is
 * ready.
 */
#include "core/streams/SharedEncodings.h"

namespace qel {

const TTextEncoding& GetUTF8EncodingNoBOM() {
  static const TTextEncoding encoding = TTextEncoding::UTF8NoBOM();
  return encoding;
}

const TTextEncoding& GetAnsiCodePageEncoding() {
  static const TTextEncoding encoding = TTextEncoding::FromCodePage(1252);
  return encoding;
}

}  // namespace qel
