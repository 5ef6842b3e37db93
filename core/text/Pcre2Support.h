#pragma once
// What every user of PCRE2 (8-bit code units) needs: owners of its objects
// and the text of its error codes.

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <memory>
#include <string>

namespace qel {

struct TPcre2Release {
  void operator()(pcre2_code* code) const noexcept { pcre2_code_free(code); }
  void operator()(pcre2_match_data* data) const noexcept { pcre2_match_data_free(data); }
  void operator()(pcre2_compile_context* context) const noexcept { pcre2_compile_context_free(context); }
};

using TPcre2Code = std::unique_ptr<pcre2_code, TPcre2Release>;
using TPcre2MatchData = std::unique_ptr<pcre2_match_data, TPcre2Release>;

// PCRE2's message for an error code ("missing closing parenthesis").
[[nodiscard]] std::string Pcre2ErrorText(int errorCode);

}  // namespace qel
