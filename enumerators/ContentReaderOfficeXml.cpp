// Office Open XML: the text of word/document.xml, of the worksheets and of the
// slides, after the properties of docProps/core.xml and docProps/app.xml.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "core/Exceptions.h"
#include "enumerators/ContentReaderFormats.h"
#include "enumerators/ContentReaderParts.h"
#include "platform/OsError.h"

namespace qel {

namespace {

struct TOfficeXmlProperty {
  std::string_view Element;
  std::string_view CanonicalName;
};

constexpr TOfficeXmlProperty kOfficeXmlCoreProperties[] = {
    {"title", "System.Title"},
    {"subject", "System.Subject"},
    {"creator", "System.Author"},
    {"keywords", "System.Keywords"},
    {"description", "System.Comment"},
    {"lastModifiedBy", "System.Document.LastAuthor"},
    {"category", "System.Category"},
};

class TOfficeXmlContentReader final : public TPackagedContentReader {
 public:
  explicit TOfficeXmlContentReader(const std::string& pFilePath) : TPackagedContentReader(pFilePath) {
    if (HasPart("docProps/core.xml")) AddPartLoader([this] { QueueCoreProperties(); });
    if (HasPart("docProps/app.xml")) AddPartLoader([this] { QueueAppProperties(); });
    if (HasPart("word/document.xml")) {
      AddPartLoader([this] { QueueWordPart("word/document.xml"); });
      for (const char* part : {"word/footnotes.xml", "word/endnotes.xml", "word/comments.xml"})
        if (HasPart(part)) AddPartLoader([this, part] { QueueWordPart(part); });
    } else if (HasPart("xl/workbook.xml")) {
      if (HasPart("xl/sharedStrings.xml")) AddPartLoader([this] { LoadSharedStrings(); });
      for (std::string sheet : NumberedParts("xl/worksheets/sheet", ".xml"))
        AddPartLoader([this, sheet = std::move(sheet)] { QueueWorksheet(sheet); });
    } else if (HasPart("ppt/presentation.xml")) {
      for (std::string slide : NumberedParts("ppt/slides/slide", ".xml"))
        AddPartLoader([this, slide = std::move(slide)] { QueueSlide(slide); });
    } else {
      throw EOSError("No Office Open XML document", platform::winerror::ERROR_INVALID_DATA);
    }
  }

 private:
  void QueueCoreProperties() {
    const pugi::xml_document part = LoadPart("docProps/core.xml");
    for (const pugi::xml_node element : part.document_element().children())
      for (const auto& property : kOfficeXmlCoreProperties)
        if (ContentXmlLocalName(element) == property.Element)
          QueueValue(property.CanonicalName, ContentXmlInnerText(element));
  }

  void QueueAppProperties() {
    const pugi::xml_document part = LoadPart("docProps/app.xml");
    QueueValue("System.Company", ContentXmlInnerText(ContentXmlChild(part.document_element(), "Company")));
  }

  // Every paragraph, also those nested in text boxes (after their outer one).
  void QueueWordParagraphs(const pugi::xml_node& pNode) {
    for (const pugi::xml_node child : pNode.children()) {
      if (child.type() != pugi::node_element) continue;
      if (ContentXmlLocalName(child) == "p") {
        std::string text;
        AppendWordRunText(child, text);
        QueueText(std::move(text));
      }
      QueueWordParagraphs(child);
    }
  }

  // The visible text of a paragraph; deleted text and field codes are left out.
  static void AppendWordRunText(const pugi::xml_node& pNode, std::string& pText) {
    for (const pugi::xml_node child : pNode.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = ContentXmlLocalName(child);
      if (name == "t")
        pText += ContentXmlInnerText(child);
      else if (name == "tab")
        pText += '\t';
      else if (name == "br" || name == "cr")
        pText += '\n';
      else if (name == "noBreakHyphen")
        pText += '-';
      else if (name != "p" && name != "delText" && name != "instrText")
        AppendWordRunText(child, pText);
    }
  }

  void QueueWordPart(const std::string& pName) { QueueWordParagraphs(LoadPart(pName)); }

  void LoadSharedStrings() {
    const pugi::xml_document part = LoadPart("xl/sharedStrings.xml");
    for (const pugi::xml_node item : part.document_element().children()) {
      if (ContentXmlLocalName(item) != "si") continue;
      std::string text;
      AppendSpreadsheetText(item, text);
      fSharedStrings.push_back(std::move(text));
    }
  }

  // The text of a string item without its phonetic runs.
  static void AppendSpreadsheetText(const pugi::xml_node& pNode, std::string& pText) {
    for (const pugi::xml_node child : pNode.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = ContentXmlLocalName(child);
      if (name == "t")
        pText += ContentXmlInnerText(child);
      else if (name != "rPh")
        AppendSpreadsheetText(child, pText);
    }
  }

  [[nodiscard]] std::string SpreadsheetCellText(const pugi::xml_node& pCell) const {
    const std::string_view type = pCell.attribute("t").value();
    if (type == "inlineStr") {
      std::string text;
      AppendSpreadsheetText(ContentXmlChild(pCell, "is"), text);
      return text;
    }
    const std::string value = ContentXmlInnerText(ContentXmlChild(pCell, "v"));
    if (type != "s") return value;
    const std::size_t index = std::strtoul(value.c_str(), nullptr, 10);
    return index < fSharedStrings.size() ? fSharedStrings[index] : std::string();
  }

  // One row is one paragraph, its cells apart by tabs.
  void QueueWorksheet(const std::string& pName) {
    const pugi::xml_document part = LoadPart(pName);
    const pugi::xml_node data = ContentXmlChild(part.document_element(), "sheetData");
    for (const pugi::xml_node row : data.children()) {
      if (ContentXmlLocalName(row) != "row") continue;
      std::string text;
      for (const pugi::xml_node cell : row.children()) {
        if (ContentXmlLocalName(cell) != "c") continue;
        std::string cellText = SpreadsheetCellText(cell);
        if (cellText.empty()) continue;
        if (!text.empty()) text += '\t';
        text += cellText;
      }
      QueueText(std::move(text));
    }
  }

  // Paragraphs of the slide's shapes and tables.
  void QueueSlideParagraphs(const pugi::xml_node& pNode) {
    for (const pugi::xml_node child : pNode.children()) {
      if (child.type() != pugi::node_element) continue;
      if (ContentXmlLocalName(child) != "p") {
        QueueSlideParagraphs(child);
        continue;
      }
      std::string text;
      for (const pugi::xml_node run : child.children()) {
        const std::string_view name = ContentXmlLocalName(run);
        if (name == "r" || name == "fld")
          text += ContentXmlInnerText(ContentXmlChild(run, "t"));
        else if (name == "br")
          text += '\n';
      }
      QueueText(std::move(text));
    }
  }

  void QueueSlide(const std::string& pName) { QueueSlideParagraphs(LoadPart(pName)); }

  std::vector<std::string> fSharedStrings;
};

}  // namespace

std::unique_ptr<IContentReader> CreateOfficeXmlContentReader(const std::string& pFilePath) {
  return std::make_unique<TOfficeXmlContentReader>(pFilePath);
}

}  // namespace qel
