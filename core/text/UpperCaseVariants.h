#pragma once
// The inverse of UpperCaseChar: for an upper-case form, every code point that
// upper-cases to it. A case-insensitive search for a literal can then look
// for the literal's few spellings as bytes instead of upper-casing every text
// it is tested against.

#include <string>

namespace qel {

// Every code point c with UpperCaseChar(c) == upper, ascending; empty when
// there is none. Escape code points (undecodable bytes) stand for themselves.
// The table behind it is built once per process, on first use.
[[nodiscard]] std::u32string UpperCaseVariants(char32_t upper);

}  // namespace qel
