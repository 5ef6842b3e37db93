/*
 * Compiles a pattern with PCRE2 at construction and substitutes its matches in ReplaceAll; both
 * steps hand failures back as text. A failed compile leaves fCode empty and fills fCompileError,
 * which each later ReplaceAll returns through pError. The result is written into a buffer of
 * guessed size, so a second pass may follow.
 */
#include "fileops/rename/RenamingRegEx.h"

#include <cstdint>

namespace qel {

TRenamingRegEx::TRenamingRegEx(const std::string_view pPattern) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* const code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pPattern.data()), pPattern.size(),
                                         PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset, nullptr);
  if (code == nullptr) {
    fCompileError = Pcre2ErrorText(errorCode) + " at offset " + std::to_string(errorOffset);
    return;
  }
  // Many names go through one expression: the compiled matcher pays off.
  (void)pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  // The memory belongs to PCRE2, so the last copy must release it with pcre2_code_free, not
  // delete.
  fCode = std::shared_ptr<const pcre2_code>(
      code, [](const pcre2_code* pCode) { pcre2_code_free(const_cast<pcre2_code*>(pCode)); });
}

std::optional<std::string> TRenamingRegEx::ReplaceAll(const std::string_view pText, const std::string_view pReplacement,
                                                      std::string& pError) const {
  if (!fCode) {
    pError = fCompileError;
    return std::nullopt;
  }
  constexpr std::uint32_t kOptions =
      PCRE2_SUBSTITUTE_GLOBAL | PCRE2_NOTEMPTY | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY;
  std::string result(pText.size() * 2 + pReplacement.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Passes the buffer's size in and gets the result's length back, or the size needed on
    // overflow, so each attempt sets it anew.
    PCRE2_SIZE length = result.size();
    const int outcome = pcre2_substitute(fCode.get(), reinterpret_cast<PCRE2_SPTR>(pText.data()), pText.size(), 0,
                                         kOptions, nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(pReplacement.data()),
                                         pReplacement.size(), reinterpret_cast<PCRE2_UCHAR*>(result.data()), &length);
    if (outcome == PCRE2_ERROR_NOMEMORY) {
      // The needed length came back; once more with room for it.
      result.assign(length, '\0');
      continue;
    }
    if (outcome < 0) {
      pError = Pcre2ErrorText(outcome);
      return std::nullopt;
    }
    // The length excludes the terminating zero; the unused rest of the buffer goes.
    result.resize(length);
    return result;
  }
  pError = Pcre2ErrorText(PCRE2_ERROR_NOMEMORY);
  return std::nullopt;
}

}  // namespace qel
