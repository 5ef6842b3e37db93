#pragma once
// A forward-only XML writer for large outputs (pattern lists and the like),
// and the attribute list its start tags take.

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "core/Object.h"

namespace qel {

class TQelFileTime;

// The attributes of one start tag, already in their written form.
class TXMLAttributes {
 public:
  void AddAttribute(std::string_view name, std::string_view value);
  void Clear() { FData.clear(); }
  [[nodiscard]] const std::string& Data() const noexcept { return FData; }

 private:
  std::string FData;
};

// Writes UTF-8 (with a byte-order mark when the file starts empty). The
// caller balances StartElement and EndElement; the ">" of a start tag stays
// pending so that an element closed at once can take the short form.
class TXMLFileStream : public TObject {
 public:
  TXMLFileStream(std::string fileName, bool append, std::string encoding = "UTF-8");
  ~TXMLFileStream() override;
  TXMLFileStream(const TXMLFileStream&) = delete;
  TXMLFileStream& operator=(const TXMLFileStream&) = delete;

  void StartDocument();
  void EndDocument();
  void StartElement(std::string_view tag, const TXMLAttributes* attributes = nullptr);
  void EndElement(std::string_view tag);
  void Characters(std::string_view text);
  void AddElement(std::string_view tag, const TXMLAttributes* attributes = nullptr);
  void AddElement(std::string_view tag, std::string_view content, const TXMLAttributes* attributes = nullptr);
  void ProcessingInstruction(std::string_view target, std::string_view data);
  // An empty element with the attributes "Low" and "High" (unsigned decimal).
  void WriteFileTimeToXMLFile(std::string_view nodeName, const TQelFileTime& value);

  std::string FileName;
  std::string Version = "1.0";
  std::string Encoding;
  bool StandAlone = false;
  bool Indent = false;
  bool IncludeProlog = true;
  bool EmptyShortForm = false;

 private:
  void Write(std::string_view text);
  void ClosePendingTag();
  [[nodiscard]] std::string_view LineBreak() const { return Indent ? "\r\n" : ""; }

  std::ofstream FStream;
  bool FAppend;
  std::string FLastTag;
  bool FOpenTag = false;
};

// "&" as "&amp;", "<" and ">" as entities, forbidden characters removed;
// attribute values also turn '"' into "&quot;".
[[nodiscard]] std::string EscapeXmlText(std::string_view text, bool attributeValue);

}  // namespace qel
