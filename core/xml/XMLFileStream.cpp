/*
 * Writes XML to a file piece by piece as the calls arrive, remembering only the last start tag and
 * whether its ">" is still owed. StartDocument opens the file and has to come first, since Write
 * throws on a closed stream. Text and attribute values are escaped on the way; tag names and
 * processing instructions go out as given.
 */
#include "core/xml/XMLFileStream.h"

#include <fmt/format.h>

#include <filesystem>

#include "core/Exceptions.h"
#include "core/dates/FileTime.h"
#include "core/paths/FolderUtils.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlValueText.h"
#include "core/text/Utf8.h"

namespace qel {

std::string EscapeXmlText(std::string_view text, bool attributeValue) {
  std::string result = ReplaceNonXmlChars(text, "");
  // The ampersand has to be replaced first. Done later, it would hit the entities just made and
  // turn "&lt;" into "&amp;lt;".
  ReplaceAllIgnoreCase(result, "&", "&amp;");
  ReplaceAllIgnoreCase(result, "<", "&lt;");
  ReplaceAllIgnoreCase(result, ">", "&gt;");
  if (attributeValue) ReplaceAllIgnoreCase(result, "\"", "&quot;");
  return result;
}

void TXMLAttributes::AddAttribute(std::string_view name, std::string_view value) {
  // The leading space lets Data() follow the tag name directly.
  FData += fmt::format(" {}=\"{}\"", name, EscapeXmlText(value, true));
}

TXMLFileStream::TXMLFileStream(std::string fileName, bool append, std::string encoding)
    : FileName(std::move(fileName)), Encoding(std::move(encoding)), FAppend(append) {}

TXMLFileStream::~TXMLFileStream() {
  // An exception leaving a destructor would end the program, so a failed close goes unreported
  // here. Call EndDocument first to learn of it.
  try {
    EndDocument();
  } catch (...) {
  }
}

void TXMLFileStream::StartDocument() {
  // Finishes a document still open, so the same object can write another.
  EndDocument();
  const std::filesystem::path path(FileName);
  if (path.has_parent_path() && !DirectoryExistsNT(path.parent_path().string()))
    CreateFolderPath(path.parent_path().string());
  std::error_code error;
  // Has to be asked before the stream is opened, because opening creates the file.
  const bool exists = std::filesystem::is_regular_file(path, error);
  const bool appending = FAppend && exists;
  const bool startsEmpty = !appending || std::filesystem::file_size(path, error) == 0;
  // Binary mode keeps Windows from turning the "\r\n" of LineBreak into "\r\r\n".
  FStream.open(path, std::ios::binary | (appending ? std::ios::app : std::ios::trunc));
  if (!FStream) RaiseLastOSError(FileName);
  FOpenTag = false;
  FLastTag.clear();
  if (startsEmpty) Write(kUtf8ByteOrderMark);
  if (IncludeProlog && !appending)
    Write(fmt::format("<?xml version=\"{}\" encoding=\"{}\" standalone=\"{}\"?>{}", Version, Encoding,
                      StandAlone ? "yes" : "no", LineBreak()));
}

void TXMLFileStream::EndDocument() {
  if (!FStream.is_open()) return;
  FStream.close();
  // Closing flushes what is still buffered, so a full disk may show up only here.
  if (FStream.fail()) RaiseLastOSError(FileName);
}

void TXMLFileStream::Write(std::string_view text) {
  if (!FStream.is_open()) throw EInOutError("File not open: " + FileName);
  FStream.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!FStream) RaiseLastOSError(FileName);
}

void TXMLFileStream::ClosePendingTag() {
  if (FOpenTag) Write(">");
  FOpenTag = false;
}

void TXMLFileStream::StartElement(std::string_view tag, const TXMLAttributes* attributes) {
  // A child element may start on a new line, but Characters closes the tag without a break, which
  // would become part of the text.
  if (FOpenTag) Write(fmt::format(">{}", LineBreak()));
  Write(fmt::format("<{}{}", tag, attributes ? attributes->Data() : std::string()));
  FOpenTag = true;
  FLastTag = tag;
}

void TXMLFileStream::Characters(std::string_view text) {
  ClosePendingTag();
  Write(EscapeXmlText(text, false));
}

void TXMLFileStream::EndElement(std::string_view tag) {
  // After text or a child the start tag is already closed and "</a>" is enough. With nothing
  // inside, the result is "<a/>" or "<a></a>", depending on EmptyShortForm.
  if (!FOpenTag)
    Write(fmt::format("</{}>", tag));
  else if (tag == FLastTag && EmptyShortForm)
    Write("/>");
  else
    Write(fmt::format("></{}>", tag));
  Write(LineBreak());
  FOpenTag = false;
}

void TXMLFileStream::AddElement(std::string_view tag, const TXMLAttributes* attributes) {
  StartElement(tag, attributes);
  EndElement(tag);
}

void TXMLFileStream::AddElement(std::string_view tag, std::string_view content, const TXMLAttributes* attributes) {
  StartElement(tag, attributes);
  try {
    Characters(content);
  } catch (...) {
    // Closes the element even when its content failed, so that the caller's tags stay balanced,
    // then passes the error on.
    EndElement(tag);
    throw;
  }
  EndElement(tag);
}

void TXMLFileStream::ProcessingInstruction(std::string_view target, std::string_view data) {
  ClosePendingTag();
  Write(fmt::format("<?{} {}?>{}", target, data, LineBreak()));
}

void TXMLFileStream::WriteFileTimeToXMLFile(std::string_view nodeName, const TQelFileTime& value) {
  const std::uint64_t ticks = value.Date();
  TXMLAttributes attributes;
  // The 64-bit value is split into halves: 4294967301, which is 2^32 + 5, gives Low 5 and High 1.
  attributes.AddAttribute("Low", std::to_string(static_cast<std::uint32_t>(ticks)));
  attributes.AddAttribute("High", std::to_string(static_cast<std::uint32_t>(ticks >> 32)));
  AddElement(nodeName, &attributes);
}

}  // namespace qel
