#include "filters/NameRegExTest.h"

#include <cstdint>
#include <string>

#include "filters/RegExPattern.h"

namespace qel {

namespace {

// One pair is enough to learn whether there is a match, and the data is not
// tied to one expression, so every name test of this thread shares it.
pcre2_match_data* NameRegExThreadMatchData() noexcept {
  thread_local const TPcre2MatchData data(pcre2_match_data_create(1, nullptr));
  return data.get();
}

}  // namespace

TNameRegExTest::TNameRegExTest(TRegExPattern& pattern) {
  // The pattern decides validity the way its own tests do.
  if (!pattern.IsValid()) return;
  const std::string& text = pattern.GetPattern();
  const std::uint32_t options =
      PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (pattern.GetCaseSensitive() ? 0u : PCRE2_CASELESS);
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  fCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), options, &errorCode,
                            &errorOffset, nullptr));
  if (fCode) fJit = pcre2_jit_compile(fCode.get(), PCRE2_JIT_COMPLETE) == 0;
}

bool TNameRegExTest::Matches(std::string_view name) const noexcept {
  pcre2_match_data* const data = NameRegExThreadMatchData();
  if (!fCode || data == nullptr) return false;
  const auto subject = reinterpret_cast<PCRE2_SPTR>(name.data());
  // The JIT entry skips the interpreter's checks of options this code never uses.
  const int result = fJit ? pcre2_jit_match(fCode.get(), subject, name.size(), 0, 0, data, nullptr)
                          : pcre2_match(fCode.get(), subject, name.size(), 0, 0, data, nullptr);
  return result >= 0;
}

}  // namespace qel
