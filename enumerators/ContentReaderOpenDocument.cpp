// OpenDocument: the paragraphs and table rows of content.xml, after the
// properties of meta.xml.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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

using TToken = TContentXmlReader::TToken;

[[noreturn]] void RaiseTooMuchOpenDocumentText() {
  throw EOSError("content.xml: too much text", platform::winerror::ERROR_INVALID_DATA);
}

// The copy to std::string gives strtoul the terminator that a string_view need not have. An empty
// or non-numeric value parses as 0 and becomes 1, "3" stays 3, and "16384" becomes 1024; a number
// too large for unsigned long also ends at the limit.
unsigned long OpenDocumentRepeat(std::string_view pValue) {
  const unsigned long repeat = std::strtoul(std::string(pValue).c_str(), nullptr, 10);
  return std::clamp(repeat, 1ul, kOpenDocumentMaxRepeat);
}

// Follows a paragraph's text while it is read: its text and that of the
// elements inside it, blanks, tabs and line breaks as marked; notes are left
// out.
class TOpenDocumentParagraph {
 public:
  // Depth 0 stands for "no paragraph", so pDepth must not be 0. Call this on the paragraph's own
  // start token and give Take the tokens after it.
  void Start(std::size_t pDepth) {
    fDepth = pDepth;
    fLeftOutDepth = 0;
  }
  [[nodiscard]] bool Active() const noexcept { return fDepth != 0; }
  // Adds what the token gives to the text; true when it ended the paragraph.
  bool Take(const TContentXmlReader& pReader, TToken pToken, std::string& pText) {
    const std::size_t depth = pReader.Depth();
    if (pToken == TToken::tkText) {
      if (fLeftOutDepth == 0) pText += pReader.Text();
    } else if (pToken == TToken::tkStartElement) {
      if (fLeftOutDepth != 0) return false;
      const std::string_view name = pReader.LocalName();
      if (name == "s")
        pText.append(OpenDocumentRepeat(pReader.Attribute("text:c")), ' ');
      else if (name == "tab")
        pText += '\t';
      else if (name == "line-break")
        pText += '\n';
      else if (name != "note")
        return false;
      // Reached for "s", "tab", "line-break" and "note": whatever they contain is dropped up to
      // their end. Other elements, such as a span, returned above, so their text joins the
      // paragraph's.
      fLeftOutDepth = depth;
    } else if (pToken == TToken::tkEndElement) {
      if (fLeftOutDepth == depth) fLeftOutDepth = 0;
      // Only the end at the starting depth closes the paragraph; one nested deeper does not end
      // it, and its text joins the outer one's.
      if (depth == fDepth) {
        fDepth = 0;
        return true;
      }
    }
    return false;
  }

 private:
  std::size_t fDepth = 0;
  std::size_t fLeftOutDepth = 0;
};

class TOpenDocumentContentReader final : public TPackagedContentReader {
 public:
  explicit TOpenDocumentContentReader(const std::string& pFilePath) : TPackagedContentReader(pFilePath) {
    if (!HasPart("content.xml"))
      throw EOSError("No OpenDocument content", platform::winerror::ERROR_INVALID_DATA);
    // Loaders run in the order they are added, so the properties come before the text. No XML is
    // parsed yet.
    if (HasPart("meta.xml")) AddMetaProperties();
    AddContent();
  }

 private:
  // The properties in the first "meta" element; the keywords joined by "; "
  // after the others.
  struct TMeta {
    bool InMeta = false;
    bool MetaSeen = false;
    TContentInnerText Element;
    std::string Keywords;
  };

  void AddMetaProperties() {
    // The loader pauses between chunks, so its state must outlive one call; a std::function must
    // also be copyable, and the shared_ptr lets its copies use one state.
    auto meta = std::make_shared<TMeta>();
    AddXmlPartLoader("meta.xml", [this, meta](const TContentXmlReader& reader, TToken token) {
      TMeta& m = *meta;
      const std::size_t depth = reader.Depth();
      // Depth 1 is the root, 2 its children, 3 the properties. MetaSeen stays set, so a second
      // "meta" is ignored.
      if (token == TToken::tkStartElement && depth == 2 && !m.MetaSeen && reader.LocalName() == "meta") {
        m.InMeta = m.MetaSeen = true;
      } else if (token == TToken::tkStartElement && depth == 3 && m.InMeta) {
        m.Element.Start(3);
      } else if (m.Element.Take(reader, token)) {
        const std::string_view name = reader.LocalName();
        if (name == "keyword") {
          // An empty keyword would leave a stray separator: "a", "", "b" gives "a; b".
          if (m.Element.Text().empty()) return;
          if (!m.Keywords.empty()) m.Keywords += "; ";
          m.Keywords += m.Element.Text();
          return;
        }
        for (const auto& property : kOpenDocumentProperties)
          if (name == property.Element) QueueValue(property.CanonicalName, m.Element.Text());
      } else if (token == TToken::tkEndElement && depth == 2 && m.InMeta) {
        m.InMeta = false;
        QueueValue("System.Keywords", std::move(m.Keywords));
      }
    });
  }

  // The paragraphs and table rows below the first "body" element. A table
  // row is one paragraph, its cells apart by tabs, each cell's paragraphs
  // one per line.
  struct TContent {
    bool InBody = false;
    bool BodySeen = false;
    TOpenDocumentParagraph Paragraph;
    TContentParagraphText Text;
    // The table row being read.
    std::size_t RowDepth = 0;
    unsigned long RowRepeat = 1;
    std::string Row;
    bool InCell = false;
    unsigned long CellRepeat = 1;
    std::string Cell;
  };

  void AddContent() {
    auto content = std::make_shared<TContent>();
    AddXmlPartLoader("content.xml", [this, content](const TContentXmlReader& reader, TToken token) {
      TContent& c = *content;
      const std::size_t depth = reader.Depth();
      // Tested first, so that an open paragraph gets every token up to its end, even a table row
      // nested in it.
      if (c.Paragraph.Active()) {
        if (c.RowDepth != 0) {
          (void)c.Paragraph.Take(reader, token, c.Cell);
          // A cell is held whole because it may be repeated, so it is not handed out in pieces and
          // needs a limit of its own.
          if (c.Cell.size() > kMaxContentPartSize) RaiseTooMuchOpenDocumentText();
          return;
        }
        const bool ended = c.Paragraph.Take(reader, token, c.Text.Text());
        // Long text leaves in pieces as it grows: 2.5 MiB becomes chunks of about 1, 1 and 0.5
        // MiB, the last two marked as continuations by cbNone.
        QueueFullPieces(c.Text);
        if (ended) QueueText(std::move(c.Text.Text()), c.Text.RestBreak());
        return;
      }
      const std::string_view name = reader.LocalName();
      if (c.RowDepth != 0) {
        if (token == TToken::tkStartElement && depth == c.RowDepth + 1 &&
            (name == "table-cell" || name == "covered-table-cell")) {
          c.InCell = true;
          c.CellRepeat = OpenDocumentRepeat(reader.Attribute("table:number-columns-repeated"));
          c.Cell.clear();
        } else if (token == TToken::tkStartElement && depth == c.RowDepth + 2 && c.InCell &&
                   (name == "p" || name == "h")) {
          if (!c.Cell.empty()) c.Cell += '\n';
          c.Paragraph.Start(depth);
        } else if (token == TToken::tkEndElement && depth == c.RowDepth + 1 && c.InCell) {
          c.InCell = false;
          // An empty cell adds no tab, however often it is repeated: "a", an empty cell and "b"
          // give "a", one tab, "b".
          if (c.Cell.empty()) return;
          // Checked before the row grows. The 1 counts the tab: "ab" repeated 3 times counts as 9
          // bytes, though in an empty row it takes 8, as the first copy gets no tab.
          if (c.Row.size() + (c.Cell.size() + 1) * c.CellRepeat > kMaxContentPartSize) RaiseTooMuchOpenDocumentText();
          for (unsigned long i = c.CellRepeat; i > 0; --i) {
            if (!c.Row.empty()) c.Row += '\t';
            c.Row += c.Cell;
          }
        } else if (token == TToken::tkEndElement && depth == c.RowDepth) {
          // Cleared before the returns below, or the rest of the document would be taken for part
          // of this row.
          c.RowDepth = 0;
          if (c.Row.empty()) return;
          // A 64 KiB row repeated 1024 times makes exactly 64 MiB and passes; one byte more per
          // row raises before any copy is queued.
          if (c.Row.size() * c.RowRepeat > kMaxContentPartSize) RaiseTooMuchOpenDocumentText();
          for (unsigned long i = c.RowRepeat; i > 0; --i) QueueText(c.Row);
        }
        return;
      }
      if (token == TToken::tkStartElement && depth == 2 && !c.BodySeen && name == "body") {
        c.InBody = c.BodySeen = true;
      } else if (token == TToken::tkEndElement && depth == 2) {
        c.InBody = false;
      } else if (token == TToken::tkStartElement && c.InBody && depth > 2) {
        if (name == "p" || name == "h") {
          // The last text was moved out, and the mark that pieces were queued must go too, or this
          // paragraph would count as a continuation of the one before.
          c.Text = {};
          c.Paragraph.Start(depth);
        } else if (name == "table-row") {
          c.RowDepth = depth;
          c.RowRepeat = OpenDocumentRepeat(reader.Attribute("table:number-rows-repeated"));
          c.Row.clear();
          c.InCell = false;
        }
      }
    });
  }
};

}  // namespace

// The package is opened here, so a file without content.xml raises now, while damaged XML raises
// later, from NextChunk.
std::unique_ptr<IContentReader> CreateOpenDocumentContentReader(const std::string& pFilePath) {
  return std::make_unique<TOpenDocumentContentReader>(pFilePath);
}

}  // namespace qel
