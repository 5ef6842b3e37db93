// Office Open XML: the text of word/document.xml, of the worksheets and of the
// slides, after the properties of docProps/core.xml and docProps/app.xml.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

using TToken = TContentXmlReader::TToken;

// Which text below an element counts, by the elements inside it: all text
// below a text element ("t"), none below a left-out one; the others are
// looked into. The caller tells each element's action (and adds the
// character a mark such as a tab stands for).
class TRunTextFilter {
 public:
  enum class TAction { acLookInto, acTakeText, acLeaveOut };

  // Begins at the element whose children are judged.
  void Reset(std::size_t pDepth) {
    fDepth = pDepth;
    fModeDepth = 0;
  }
  // For a start tag below the element, while judging: the element's action.
  void Enter(std::size_t pDepth, TAction pAction) {
    if (fModeDepth != 0 || pAction == TAction::acLookInto) return;
    fModeDepth = pDepth;
    fTakingText = pAction == TAction::acTakeText;
  }
  // Whether the elements met now are judged: not inside a text or left-out element.
  [[nodiscard]] bool Judging() const noexcept { return fModeDepth == 0; }
  [[nodiscard]] bool TakesText() const noexcept { return fModeDepth != 0 && fTakingText; }
  // For an end tag: the text or left-out element may end.
  void Leave(std::size_t pDepth) {
    if (fModeDepth == pDepth) fModeDepth = 0;
  }
  [[nodiscard]] std::size_t Depth() const noexcept { return fDepth; }

 private:
  std::size_t fDepth = 0;
  std::size_t fModeDepth = 0;
  bool fTakingText = false;
};

class TOfficeXmlContentReader final : public TPackagedContentReader {
 public:
  explicit TOfficeXmlContentReader(const std::string& pFilePath) : TPackagedContentReader(pFilePath) {
    if (HasPart("docProps/core.xml")) AddCoreProperties();
    if (HasPart("docProps/app.xml")) AddAppProperties();
    if (HasPart("word/document.xml")) {
      AddWordPart("word/document.xml");
      for (const char* part : {"word/footnotes.xml", "word/endnotes.xml", "word/comments.xml"})
        if (HasPart(part)) AddWordPart(part);
    } else if (HasPart("xl/workbook.xml")) {
      if (HasPart("xl/sharedStrings.xml")) AddSharedStrings();
      for (std::string sheet : NumberedParts("xl/worksheets/sheet", ".xml")) AddWorksheet(std::move(sheet));
    } else if (HasPart("ppt/presentation.xml")) {
      for (std::string slide : NumberedParts("ppt/slides/slide", ".xml")) AddSlide(std::move(slide));
    } else {
      throw EOSError("No Office Open XML document", platform::winerror::ERROR_INVALID_DATA);
    }
  }

 private:
  // Each child of the root element that names a property gives its text.
  void AddCoreProperties() {
    auto element = std::make_shared<TContentInnerText>();
    AddXmlPartLoader("docProps/core.xml", [this, element](const TContentXmlReader& reader, TToken token) {
      if (token == TToken::tkStartElement && reader.Depth() == 2) element->Start(2);
      if (!element->Take(reader, token)) return;
      for (const auto& property : kOfficeXmlCoreProperties)
        if (reader.LocalName() == property.Element) QueueValue(property.CanonicalName, element->Text());
    });
  }

  void AddAppProperties() {
    auto company = std::make_shared<TContentInnerText>();
    auto found = std::make_shared<bool>(false);
    AddXmlPartLoader("docProps/app.xml", [this, company, found](const TContentXmlReader& reader, TToken token) {
      if (token == TToken::tkStartElement && reader.Depth() == 2 && !*found && reader.LocalName() == "Company") {
        *found = true;
        company->Start(2);
      }
      if (company->Take(reader, token)) QueueValue("System.Company", std::move(company->Text()));
    });
  }

  // The paragraphs of a Word part, also those nested in text boxes, which
  // follow their outer one.
  struct TWordParagraph {
    TRunTextFilter Filter;
    TContentParagraphText Text;
    // A nested paragraph's place among the paragraphs that follow the outermost one.
    std::size_t Slot = 0;
  };

  struct TWordPart {
    std::string Name;
    std::vector<TWordParagraph> Open;
    // The open paragraphs that take the text being read, outermost first.
    std::vector<std::size_t> Taking;
    // The texts of the paragraphs nested in the outermost open one, in the
    // order they begin, queued after it.
    std::vector<std::string> Nested;
    std::uint64_t Taken = 0;
  };

  static TRunTextFilter::TAction WordRunAction(std::string_view pName, TWordParagraph& pParagraph) {
    using enum TRunTextFilter::TAction;
    if (pName == "t") return acTakeText;
    if (pName == "tab")
      pParagraph.Text.Append('\t');
    else if (pName == "br" || pName == "cr")
      pParagraph.Text.Append('\n');
    else if (pName == "noBreakHyphen")
      pParagraph.Text.Append('-');
    else if (pName != "p" && pName != "delText" && pName != "instrText")
      return acLookInto;
    return acLeaveOut;
  }

  // Only the innermost open paragraph can still judge the elements inside
  // it: a nested paragraph is left out of the text of those around it. So
  // each tag concerns the innermost paragraph alone, however deep they nest.
  void AddWordPart(std::string pName) {
    auto part = std::make_shared<TWordPart>();
    part->Name = pName;
    AddXmlPartLoader(std::move(pName), [this, part](const TContentXmlReader& reader, TToken token) {
      std::vector<TWordParagraph>& open = part->Open;
      const std::size_t depth = reader.Depth();
      if (token == TToken::tkStartElement) {
        if (!open.empty() && open.back().Filter.Judging()) {
          TWordParagraph& innermost = open.back();
          innermost.Filter.Enter(depth, WordRunAction(reader.LocalName(), innermost));
          if (innermost.Filter.TakesText()) part->Taking.push_back(open.size() - 1);
        }
        if (reader.LocalName() == "p") {
          open.emplace_back();
          open.back().Filter.Reset(depth);
          if (open.size() > 1) {
            open.back().Slot = part->Nested.size();
            part->Nested.emplace_back();
          }
        }
      } else if (token == TToken::tkText) {
        for (const std::size_t index : part->Taking) {
          // Text that counts for several nested paragraphs at once is bounded as well.
          part->Taken += reader.Text().size();
          if (part->Taken > kMaxContentPartSize)
            throw EOSError(part->Name + ": too much text", platform::winerror::ERROR_INVALID_DATA);
          open[index].Text.Append(reader.Text());
        }
        if (open.size() == 1 && part->Nested.empty()) QueueFullPieces(open.front().Text);
      } else if (token == TToken::tkEndElement) {
        if (!open.empty() && open.back().Filter.Depth() == depth) {
          TWordParagraph closed = std::move(open.back());
          open.pop_back();
          if (!open.empty()) {
            part->Nested[closed.Slot] = std::move(closed.Text.Text());
          } else {
            QueueText(std::move(closed.Text.Text()), closed.Text.RestBreak());
            for (std::string& text : part->Nested) QueueText(std::move(text));
            part->Nested.clear();
          }
        }
        if (!open.empty()) {
          TRunTextFilter& filter = open.back().Filter;
          const bool taking = filter.TakesText();
          filter.Leave(depth);
          if (taking && !filter.TakesText()) part->Taking.pop_back();
        }
      }
    });
  }

  // The text of a string item, without its phonetic runs.
  static TRunTextFilter::TAction SpreadsheetRunAction(std::string_view pName) {
    using enum TRunTextFilter::TAction;
    if (pName == "t") return acTakeText;
    return pName == "rPh" ? acLeaveOut : acLookInto;
  }

  // Follows the string text of an element ("si", "is") while it is read.
  struct TSpreadsheetText {
    TRunTextFilter Filter;
    std::string Text;
    bool Active = false;

    void Start(std::size_t pDepth) {
      Filter.Reset(pDepth);
      Text.clear();
      Active = true;
    }
    // True when the token ended the element.
    bool Take(const TContentXmlReader& pReader, TToken pToken) {
      if (!Active) return false;
      if (pToken == TToken::tkStartElement && pReader.Depth() > Filter.Depth()) {
        Filter.Enter(pReader.Depth(), SpreadsheetRunAction(pReader.LocalName()));
      } else if (pToken == TToken::tkText && Filter.TakesText()) {
        Text += pReader.Text();
      } else if (pToken == TToken::tkEndElement) {
        Filter.Leave(pReader.Depth());
        if (pReader.Depth() == Filter.Depth()) {
          Active = false;
          return true;
        }
      }
      return false;
    }
  };

  void AddSharedStrings() {
    auto item = std::make_shared<TSpreadsheetText>();
    AddXmlPartLoader("xl/sharedStrings.xml", [this, item](const TContentXmlReader& reader, TToken token) {
      if (token == TToken::tkStartElement && reader.Depth() == 2 && reader.LocalName() == "si") {
        item->Start(2);
        return;
      }
      if (item->Take(reader, token)) fSharedStrings.push_back(std::move(item->Text));
    });
  }

  struct TWorksheet {
    bool InSheetData = false;
    bool SheetDataSeen = false;
    bool InRow = false;
    TContentParagraphText Row;
    bool RowHasCell = false;
    // The cell being read.
    bool InCell = false;
    std::string Type;
    bool StringSeen = false;
    bool ValueSeen = false;
    TSpreadsheetText String;
    TContentInnerText Value;
  };

  [[nodiscard]] std::string SpreadsheetCellText(TWorksheet& pSheet) const {
    if (pSheet.Type == "inlineStr") return pSheet.StringSeen ? std::move(pSheet.String.Text) : std::string();
    std::string value = pSheet.ValueSeen ? std::move(pSheet.Value.Text()) : std::string();
    if (pSheet.Type != "s") return value;
    const std::size_t index = std::strtoul(value.c_str(), nullptr, 10);
    return index < fSharedStrings.size() ? fSharedStrings[index] : std::string();
  }

  // One row of the first sheet data is one paragraph, its cells apart by tabs.
  void AddWorksheet(std::string pName) {
    auto sheet = std::make_shared<TWorksheet>();
    AddXmlPartLoader(std::move(pName), [this, sheet](const TContentXmlReader& reader, TToken token) {
      TWorksheet& s = *sheet;
      const std::size_t depth = reader.Depth();
      if (s.InCell && depth > 4) {
        if (s.String.Active) s.String.Take(reader, token);
        if (s.Value.Active()) (void)s.Value.Take(reader, token);
        if (token == TToken::tkStartElement && depth == 5) {
          if (!s.StringSeen && reader.LocalName() == "is") {
            s.StringSeen = true;
            s.String.Start(5);
          } else if (!s.ValueSeen && reader.LocalName() == "v") {
            s.ValueSeen = true;
            s.Value.Start(5);
          }
        }
        return;
      }
      if (token == TToken::tkStartElement) {
        if (depth == 2 && !s.SheetDataSeen && reader.LocalName() == "sheetData") {
          s.InSheetData = s.SheetDataSeen = true;
        } else if (depth == 3 && s.InSheetData && reader.LocalName() == "row") {
          s.InRow = true;
          s.Row = {};
          s.RowHasCell = false;
        } else if (depth == 4 && s.InRow && reader.LocalName() == "c") {
          s.InCell = true;
          s.Type = reader.Attribute("t");
          s.StringSeen = s.ValueSeen = false;
        }
      } else if (token == TToken::tkEndElement) {
        if (depth == 4 && s.InCell) {
          s.InCell = false;
          std::string cellText = SpreadsheetCellText(s);
          if (cellText.empty()) return;
          if (s.RowHasCell) s.Row.Append('\t');
          s.RowHasCell = true;
          s.Row.Append(cellText);
          QueueFullPieces(s.Row);
        } else if (depth == 3 && s.InRow) {
          s.InRow = false;
          QueueText(std::move(s.Row.Text()), s.Row.RestBreak());
        } else if (depth == 2) {
          s.InSheetData = false;
        }
      }
    });
  }

  // Paragraphs of the slide's shapes and tables: the text of their runs and
  // fields, and their breaks.
  struct TSlide {
    std::size_t ParagraphDepth = 0;
    TContentParagraphText Paragraph;
    bool InRun = false;
    bool RunTextSeen = false;
    TContentInnerText RunText;
  };

  void AddSlide(std::string pName) {
    auto slide = std::make_shared<TSlide>();
    AddXmlPartLoader(std::move(pName), [this, slide](const TContentXmlReader& reader, TToken token) {
      TSlide& s = *slide;
      const std::size_t depth = reader.Depth();
      if (s.ParagraphDepth == 0) {
        if (token == TToken::tkStartElement && reader.LocalName() == "p") {
          s.ParagraphDepth = depth;
          s.Paragraph = {};
        }
        return;
      }
      if (s.RunText.Take(reader, token)) {
        s.Paragraph.Append(s.RunText.Text());
        QueueFullPieces(s.Paragraph);
        return;
      }
      if (s.RunText.Active()) return;
      const std::string_view name = reader.LocalName();
      if (token == TToken::tkStartElement && depth == s.ParagraphDepth + 1) {
        s.InRun = name == "r" || name == "fld";
        s.RunTextSeen = false;
        if (name == "br") s.Paragraph.Append('\n');
      } else if (token == TToken::tkStartElement && depth == s.ParagraphDepth + 2 && s.InRun && !s.RunTextSeen &&
                 name == "t") {
        s.RunTextSeen = true;
        s.RunText.Start(depth);
      } else if (token == TToken::tkEndElement && depth == s.ParagraphDepth) {
        s.ParagraphDepth = 0;
        QueueText(std::move(s.Paragraph.Text()), s.Paragraph.RestBreak());
      }
    });
  }

  std::vector<std::string> fSharedStrings;
};

}  // namespace

std::unique_ptr<IContentReader> CreateOfficeXmlContentReader(const std::string& pFilePath) {
  return std::make_unique<TOfficeXmlContentReader>(pFilePath);
}

}  // namespace qel
