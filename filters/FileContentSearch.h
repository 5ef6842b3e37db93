#pragma once
// The content questions of a search: does a file, or a stream of a known
// file type, hold a term (or all of several terms); does its text match a
// regular expression; and what does the text around the first hit look like
// (the snippet of the preview pane).
//
// Per file it decides how the text is obtained: plain-text files and
// archives are searched as bytes in place (TTextFileContentSearch); other
// files go through a text extractor (ContentExtractor.h) when one is ready
// for their type, and fall back to the byte search otherwise. When loading an
// extractor failed and the byte search finds nothing, the search raises
// EOSError with a warning for the user, because the extractor might have
// found the term.
//
// All functions are stateless and may run on many threads at once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/streams/Stream.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class TFileContentSearch {
 public:
  TFileContentSearch() = delete;

  // One term in one file. A file that cannot be opened raises EOSError.
  [[nodiscard]] static bool FileContains(const std::string& fileName, std::string_view pattern, bool ignoreCase,
                                         bool wholeWordOnly,
                                         const std::shared_ptr<ICancellationIndicator>& cancellationToken = nullptr);
  // Every term, in order; the first missing term ends the test. True for no terms.
  [[nodiscard]] static bool FileContains(const std::string& fileName, const std::vector<std::string>& patterns,
                                         bool ignoreCase, bool wholeWordOnly,
                                         const std::shared_ptr<ICancellationIndicator>& cancellationToken = nullptr);
  // One term in a stream, from its position on; fileExtension ("docx" or
  // ".docx") tells its type, an empty one means plain text. The extractor is
  // asked only when the stream also is an IStream.
  [[nodiscard]] static bool FileContains(TStream& stream, std::string_view fileExtension, std::string_view pattern,
                                         bool ignoreCase, bool wholeWordOnly,
                                         const std::shared_ptr<ICancellationIndicator>& cancellationToken = nullptr);
  // Every term, in order, each searched from the stream's starting position.
  [[nodiscard]] static bool FileContains(TStream& stream, std::string_view fileExtension,
                                         const std::vector<std::string>& patterns, bool ignoreCase, bool wholeWordOnly,
                                         const std::shared_ptr<ICancellationIndicator>& cancellationToken = nullptr);

  // Whether the file's text matches the regular expression (PCRE2,
  // multi-line, empty matches ignored). An invalid expression gives false.
  // Text, source-code and web files are read whole; other files give the
  // text of their extractor, or none.
  [[nodiscard]] static bool ContentMatchesRegEx(
      const std::string& fileName, bool ignoreCase, std::string_view regEx,
      const std::shared_ptr<ICancellationIndicator>& cancellationToken = nullptr);

  // The text around the first hit of the term (with regEx, of the regular
  // expression, always ignoring case): up to 75 characters before it and 76
  // plus the term's length from it on, "..." where the text goes on, NUL,
  // TAB, LF and CR as blanks. A text shorter than 150 characters comes whole
  // and unchanged. Empty when there is no hit or the file cannot be read. An
  // invalid expression raises ERegularExpressionError.
  [[nodiscard]] static std::string GetMatchingTextSnippet(
      const std::string& fileName, std::string_view pattern, bool ignoreCase, bool wholeWordOnly, bool regEx,
      const std::shared_ptr<ICancellationIndicator>& cancellationToken = nullptr);
};

}  // namespace qel
