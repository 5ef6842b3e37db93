#pragma once
// The small HTML services of the HTML outputs: escaping, links to files and
// data URIs, and the store that lets a page which shows picture files stand
// alone: every picture source is replaced by a transparent pixel and a class,
// and one style block at the end gives each class its picture as a data URI.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qel {

class THTMLUtils {
 public:
  // "&", "<", ">" and the double quote as entities.
  [[nodiscard]] static std::string Encode(std::string_view pText);
  // Every byte but letters, digits, "-", ".", "_", "~" and "/" as %XX.
  [[nodiscard]] static std::string PercentEncodePath(std::string_view pPath);
  [[nodiscard]] static std::string PercentDecode(std::string_view pText);
  // The file's content as "data:<type>;base64,..." on one line; the type is
  // empty for an unknown extension. Raises EInOutError when it cannot be read.
  [[nodiscard]] static std::string GetDataURIBase64(const std::string& pFilePath);
  // A link to a file: a local path as "file://" and its percent-encoded form,
  // a URL (smb://, sftp://...) as it is, escaped for the attribute. pCaption
  // and pAdditionalAttributes are HTML already and inserted as given.
  [[nodiscard]] static std::string FormatAsHyperLink(std::string_view pPath, std::string_view pCaption,
                                                     std::string_view pAdditionalAttributes);
};

// One per document; used by one thread. Keeps no match state between calls.
class TEmbeddedImageStore {
 public:
  // pPath: the document to be written; relative sources are read from its folder.
  TEmbeddedImageStore(const std::string& pPath, bool pEnabled);

  // The line with the source of every "<img " tag replaced; unchanged when disabled.
  [[nodiscard]] std::string ProcessLine(std::string_view pLine);
  // "<style type="text/css">" with one rule per source met, "</style>";
  // empty when disabled. Raises when a picture cannot be read or measured.
  [[nodiscard]] std::string GetCSSDeclaration() const;
  // Enabled, and at least one source was met.
  [[nodiscard]] bool HasImages() const noexcept { return fEnabled && !fSources.empty(); }

 private:
  [[nodiscard]] std::string ClassName(std::size_t pNumber) const;
  [[nodiscard]] std::string ProcessTag(std::string_view pTag);

  const bool fEnabled;
  const std::string fTicks;
  const std::string fDocumentFolder;
  std::unordered_map<std::string, std::size_t> fNumbers;
  // Sources in the order first met.
  std::vector<std::string> fSources;
};

}  // namespace qel
