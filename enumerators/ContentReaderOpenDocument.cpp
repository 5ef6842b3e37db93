// OpenDocument: the paragraphs and table rows of content.xml, after the
// properties of meta.xml.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

#include "core/Exceptions.h"
#include "enumerators/ContentReaderFormats.h"
#include "enumerators/ContentReaderParts.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// A repeated cell or row with content is listed this often at most: spreadsheets
// repeat formatted rows and columns up to the sheet's end.
constexpr unsigned long kOpenDocumentMaxRepeat = 1024;

struct TOpenDocumentProperty {
  std::string_view Element;
  std::string_view CanonicalName;
};

constexpr TOpenDocumentProperty kOpenDocumentProperties[] = {
    {"title", "System.Title"},          {"subject", "System.Subject"},
    {"initial-creator", "System.Author"}, {"creator", "System.Document.LastAuthor"},
    {"description", "System.Comment"},
};

class TOpenDocumentContentReader final : public TPackagedContentReader {
 public:
  explicit TOpenDocumentContentReader(const std::string& pFilePath) : TPackagedContentReader(pFilePath) {
    if (!HasPart("content.xml"))
      throw EOSError("No OpenDocument content", platform::winerror::ERROR_INVALID_DATA);
    if (HasPart("meta.xml")) AddPartLoader([this] { QueueMetaProperties(); });
    AddPartLoader([this] { QueueContent(); });
  }

 private:
  void QueueMetaProperties() {
    const pugi::xml_document part = LoadPart("meta.xml");
    const pugi::xml_node meta = ContentXmlChild(part.document_element(), "meta");
    std::string keywords;
    for (const pugi::xml_node element : meta.children()) {
      const std::string_view name = ContentXmlLocalName(element);
      if (name == "keyword") {
        const std::string keyword = ContentXmlInnerText(element);
        if (keyword.empty()) continue;
        if (!keywords.empty()) keywords += "; ";
        keywords += keyword;
        continue;
      }
      for (const auto& property : kOpenDocumentProperties)
        if (name == property.Element) QueueValue(property.CanonicalName, ContentXmlInnerText(element));
    }
    QueueValue("System.Keywords", std::move(keywords));
  }

  void QueueContent() {
    const pugi::xml_document part = LoadPart("content.xml");
    QueueOpenDocumentNode(ContentXmlChild(part.document_element(), "body"));
  }

  static unsigned long OpenDocumentRepeat(const pugi::xml_node& pNode, const char* pAttribute) {
    const unsigned long repeat = std::strtoul(pNode.attribute(pAttribute).value(), nullptr, 10);
    return std::clamp(repeat, 1ul, kOpenDocumentMaxRepeat);
  }

  // A paragraph's text; notes are left out.
  static void AppendOpenDocumentText(const pugi::xml_node& pNode, std::string& pText) {
    for (const pugi::xml_node child : pNode.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        pText += child.value();
        continue;
      }
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = ContentXmlLocalName(child);
      if (name == "s")
        pText.append(OpenDocumentRepeat(child, "text:c"), ' ');
      else if (name == "tab")
        pText += '\t';
      else if (name == "line-break")
        pText += '\n';
      else if (name != "note")
        AppendOpenDocumentText(child, pText);
    }
  }

  // The paragraphs of a cell, one per line.
  static std::string OpenDocumentCellText(const pugi::xml_node& pCell) {
    std::string text;
    for (const pugi::xml_node paragraph : pCell.children()) {
      const std::string_view name = ContentXmlLocalName(paragraph);
      if (name != "p" && name != "h") continue;
      if (!text.empty()) text += '\n';
      AppendOpenDocumentText(paragraph, text);
    }
    return text;
  }

  // One table row is one paragraph, its cells apart by tabs.
  void QueueOpenDocumentRow(const pugi::xml_node& pRow) {
    std::string text;
    for (const pugi::xml_node cell : pRow.children()) {
      const std::string_view name = ContentXmlLocalName(cell);
      if (name != "table-cell" && name != "covered-table-cell") continue;
      const std::string cellText = OpenDocumentCellText(cell);
      if (cellText.empty()) continue;
      for (unsigned long i = OpenDocumentRepeat(cell, "table:number-columns-repeated"); i > 0; --i) {
        if (!text.empty()) text += '\t';
        text += cellText;
      }
    }
    if (text.empty()) return;
    for (unsigned long i = OpenDocumentRepeat(pRow, "table:number-rows-repeated"); i > 0; --i) QueueText(text);
  }

  void QueueOpenDocumentNode(const pugi::xml_node& pNode) {
    for (const pugi::xml_node child : pNode.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = ContentXmlLocalName(child);
      if (name == "p" || name == "h") {
        std::string text;
        AppendOpenDocumentText(child, text);
        QueueText(std::move(text));
      } else if (name == "table-row") {
        QueueOpenDocumentRow(child);
      } else {
        QueueOpenDocumentNode(child);
      }
    }
  }
};

}  // namespace

std::unique_ptr<IContentReader> CreateOpenDocumentContentReader(const std::string& pFilePath) {
  return std::make_unique<TOpenDocumentContentReader>(pFilePath);
}

}  // namespace qel
