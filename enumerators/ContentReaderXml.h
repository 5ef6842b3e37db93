#pragma once
// A forward-only reader of the XML parts of packaged documents: it hands out
// start tags, end tags and text as it reads them from a source of decoded
// bytes, keeping only the open elements' names and the bytes not yet read.
// Neither the depth of the nesting nor the size of the part is bounded by
// memory or stack; a long text comes in pieces.
//
// Text is read as a DOM parser with its default options reads it: entity and
// character references decoded (an unknown entity kept as written), line ends
// as "\n", CDATA sections as they are, and text between two tags that is only
// blanks, tabs and line ends left out. Comments, processing instructions and
// the document type are skipped. Malformed markup raises EOSError
// ERROR_INVALID_DATA naming the part.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qel {

// The next block of the part's bytes; empty at the end.
using TContentXmlSource = std::function<std::string_view()>;

class TContentXmlReader {
 public:
  enum class TToken { tkStartElement, tkEndElement, tkText, tkEndOfPart };

  // Text is handed out in pieces of about this many bytes at most.
  static constexpr std::size_t kTextPieceSize = 0x10000;

  TContentXmlReader(TContentXmlSource pSource, std::string pPartName);

  [[nodiscard]] TToken Next();

  // The element's name without its namespace prefix (start and end tags).
  [[nodiscard]] std::string_view LocalName() const;
  // The value of the attribute with that qualified name ("text:c") of the
  // element just started; empty when it has none.
  [[nodiscard]] std::string_view Attribute(std::string_view pQualifiedName) const;
  // The decoded text of a text token.
  [[nodiscard]] const std::string& Text() const noexcept { return fText; }
  // The depth of the element of a start or end tag (the root element: 1); of
  // text, the depth of the element around it.
  [[nodiscard]] std::size_t Depth() const noexcept { return fDepth; }

 private:
  [[nodiscard]] bool Fill();
  // The offset of the delimiter from the offset on, reading on as needed;
  // raises at the end of the part.
  [[nodiscard]] std::size_t FindAhead(std::string_view pDelimiter, std::size_t pFrom);
  void EnsureAhead(std::size_t pCount);
  [[nodiscard]] bool ReadText();
  [[nodiscard]] bool ReadCData();
  void SkipDocumentType();
  void ReadStartTag();
  void ReadEndTag();
  void Compact();
  [[noreturn]] void Fail(std::string_view pWhat) const;

  TContentXmlSource fSource;
  std::string fPartName;
  std::string fBuffer;
  std::size_t fPosition = 0;
  bool fSourceEnded = false;
  bool fEncodingChecked = false;
  bool fUtf16 = false;
  bool fUtf16BigEndian = false;
  std::string fUtf16Carry;
  // Inside a text node or CDATA section handed out in pieces.
  bool fInTextNode = false;
  bool fInCData = false;
  bool fSelfClosing = false;
  bool fSeenRoot = false;
  std::vector<std::string> fOpenElements;
  std::string fName;
  std::vector<std::pair<std::string, std::string>> fAttributes;
  std::string fText;
  std::size_t fDepth = 0;
};

}  // namespace qel
