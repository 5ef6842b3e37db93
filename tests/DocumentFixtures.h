/*
 * Builds a set of documents in one temporary folder and gives them out by extension, each with the
 * text a reader should find in it. The first call of Get runs the constructor, which writes an
 * HTML and a CSV source, has soffice convert them, checks the results and then packs two
 * presentations itself. The expected words of the converted documents come from the same strings
 * as their sources, so both change together. If the constructor throws, no instance is kept and
 * the next Get starts over.
 */
#pragma once
// Documents for the tests of the content readers, made once per test program:
// Word, OpenDocument text and PDF files converted by LibreOffice from HTML
// (which carries title, author, keywords and description), spreadsheets
// converted from CSV (one soffice call per target format), and small
// presentation packages written with our ZIP code from hand-written XML.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/zip/QelZipFile.h"
#include "fileops/zip/ZipTesting.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

// The properties every fixture document with metadata carries.
struct TDocumentFixtureMetadata {
  // These strings go into HTML and XML without escaping, so they must not contain "&", "<" or
  // double quotes.
  static constexpr std::string_view Title = "Quarterly Engine Report";
  static constexpr std::string_view Author = "Ada Lovelace";
  static constexpr std::string_view Comment = "Notes on the analytical engine";
  // Each keyword is found in the keywords value, whatever joins them.
  static constexpr std::string_view Keywords[] = {"engines", "numbers"};
};

struct TDocumentFixture {
  std::string Path;
  // The text the document was made from, as its words.
  std::string Text;
  // False for the spreadsheets, since their CSV source has no place for a title or an author.
  bool HasMetadata = false;
  // The whole extracted text where the test wrote the package itself.
  std::string ExactContent;
};

// Runs of blanks, tabs and line breaks as one blank, none at either end.
inline std::string CollapseDocumentWhitespace(std::string_view text) {
  std::string result;
  // Remembers a separator instead of writing it: the blank is put out only when another character
  // follows, and not before the first one. " a \t b\n" becomes "a b".
  bool blank = false;
  for (const char c : text) {
    // Compares single bytes. Those of a multi-byte UTF-8 character do not match, so "Grüße" passes
    // whole and a no-break space is kept.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0') {
      blank = !result.empty();
    } else {
      if (blank) result += ' ';
      blank = false;
      result += c;
    }
  }
  return result;
}

class TDocumentFixtures {
 public:
  static const TDocumentFixtures& Get() {
    // Built on the first call, even if several threads make it at once, and kept until the program
    // exits, so references from Document stay valid until then.
    static const TDocumentFixtures fixtures;
    return fixtures;
  }

  // By extension: "docx", "odt", "pdf", "xlsx", "ods", "pptx", "odp".
  [[nodiscard]] const TDocumentFixture& Document(const std::string& extension) const {
    const auto found = fDocuments.find(extension);
    if (found == fDocuments.end()) throw std::runtime_error("no fixture document " + extension);
    return found->second;
  }

  TTemporaryFolder Folder;

 private:
  TDocumentFixtures() {
    const std::string sources = Folder / "sources";
    std::filesystem::create_directories(sources);
    using Meta = TDocumentFixtureMetadata;
    // HTML treats the tab as an ordinary blank, while the expected text keeps it and adds a line
    // break per paragraph. A comparison therefore has to collapse the whitespace on both sides.
    const std::vector<std::string> paragraphs = {"Analytical engines weave algebraic patterns.",
                                                 "Grüße from the second paragraph, with a tab\there.",
                                                 "The last line ends the report."};
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + std::string(Meta::Title) +
                       "</title><meta name=\"author\" content=\"" + std::string(Meta::Author) +
                       "\"><meta name=\"keywords\" content=\"" + std::string(Meta::Keywords[0]) + ", " +
                       std::string(Meta::Keywords[1]) + "\"><meta name=\"description\" content=\"" +
                       std::string(Meta::Comment) + "\"></head><body>";
    std::string text;
    for (const std::string& paragraph : paragraphs) {
      html += "<p>" + paragraph + "</p>";
      text += paragraph + "\n";
    }
    html += "</body></html>";
    Folder.WriteFile("sources/report.html", html);
    const std::string csv = "name,amount,note\nalpha,12,first row\nbeta gamma,3.5,Grüße\n";
    Folder.WriteFile("sources/table.csv", csv);

    // With a profile of its own, soffice neither uses the user's settings nor hands the call to an
    // instance already running on the default profile.
    const std::string profile = "-env:UserInstallation=file://" + (Folder / "profile");
    const auto convert = [&](const std::string& format, const std::string& inputs, const std::string& filter) {
      // The inputs are patterns such as *.html, which the shell expands in the sources folder;
      // hence the cd, and no quotes around them. The paths stand in single quotes and must not
      // contain one.
      const std::string command = "cd '" + sources + "' && soffice '" + profile + "' --headless " + filter +
                                  " --convert-to " + format + " --outdir '" + Folder.Path() + "' " + inputs;
      const TZipToolResult result = RunZipTool(command);
      if (result.ExitCode != 0) throw std::runtime_error(command + ": " + result.Output);
    };
    for (const char* format : {"docx", "odt", "pdf"}) {
      convert(format, "*.html", "--infilter='HTML (StarWriter)'");
      fDocuments[format] = {Folder / ("report." + std::string(format)), text, true, {}};
    }
    // The cells are expected with blanks between them: "alpha,12,first row" becomes "alpha 12
    // first row". This holds as long as no cell of the CSV contains a comma or needs quotes.
    std::string tableText = csv;
    for (char& c : tableText)
      if (c == ',') c = ' ';
    for (const char* format : {"xlsx", "ods"}) {
      // Comma-separated, double quotes, UTF-8.
      convert(format, "*.csv", "--infilter=CSV:44,34,76");
      fDocuments[format] = {Folder / ("table." + std::string(format)), tableText, false, {}};
    }
    // soffice can end with code 0 without writing a file, so the check in convert is not enough.
    // The presentations are not in the map yet.
    for (const auto& [format, document] : fDocuments)
      if (!std::filesystem::exists(document.Path)) throw std::runtime_error("soffice made no " + document.Path);
    MakePresentation();
    MakeOpenDocumentPresentation();
  }

  // Writes the files into a new package, in the order given.
  void Package(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parts) {
    // Each part is first written as a file and then added under its own name: docProps/core.xml of
    // deck.pptx comes from deck.pptx.parts/docProps/core.xml. WriteFile takes the path relative to
    // the folder, Add the full one.
    const std::string folder = Folder / (name + ".parts");
    const std::string path = Folder / name;
    TQelZipFile package(path);
    for (const auto& [part, content] : parts) {
      const std::string source = folder + "/" + part;
      std::filesystem::create_directories(std::filesystem::path(source).parent_path());
      Folder.WriteFile(name + ".parts/" + part, content);
      package.Add(source, part);
    }
  }

  static std::string CorePropertiesXml() {
    using Meta = TDocumentFixtureMetadata;
    // The keywords are joined by a blank here, by a comma in the HTML, and stand in separate
    // elements in the OpenDocument presentation.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
           std::string(Meta::Title) + "</dc:title><dc:creator>" + std::string(Meta::Author) +
           "</dc:creator><cp:keywords>" + std::string(Meta::Keywords[0]) + " " + std::string(Meta::Keywords[1]) +
           "</cp:keywords><dc:description>" + std::string(Meta::Comment) + "</dc:description></cp:coreProperties>";
  }

  // Three slides stored as slide1, slide10 and slide2: the tenth comes last.
  void MakePresentation() {
    const auto slide = [](const std::string& body) {
      return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:sld "
             "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
             "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree><p:sp>"
             "<p:txBody>" +
             body + "</p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
    };
    // Both the stored order and a plain sort by name put slide10 before slide2, so a reader has to
    // compare the slide numbers to get the expected text.
    Package("deck.pptx",
            {{"[Content_Types].xml",
              "<?xml version=\"1.0\"?><Types "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
             {"docProps/core.xml", CorePropertiesXml()},
             {"ppt/presentation.xml",
              "<?xml version=\"1.0\"?><p:presentation "
              "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>"},
             {"ppt/slides/slide1.xml", slide("<a:p><a:r><a:t>Opening </a:t></a:r><a:r><a:t>slide</a:t></a:r></a:p>"
                                             "<a:p><a:r><a:t>Line one</a:t></a:r><a:br/><a:r><a:t>line two</a:t>"
                                             "</a:r></a:p>")},
             {"ppt/slides/slide10.xml", slide("<a:p><a:r><a:t>Closing slide</a:t></a:r></a:p>")},
             {"ppt/slides/slide2.xml", slide("<a:p><a:fld><a:t>Middle</a:t></a:fld><a:r><a:t> slide</a:t></a:r>"
                                             "</a:p>")}});
    // In the exact text each paragraph starts with a blank, its runs follow one another directly
    // and a:br is a line break: "Opening " and "slide" give " Opening slide". The text of a field
    // (a:fld) counts like that of a run.
    fDocuments["pptx"] = {Folder / "deck.pptx", "Opening slide Line one line two Middle slide Closing slide", true,
                          " Opening slide Line one\nline two Middle slide Closing slide"};
  }

  // The metadata names two people: meta:initial-creator holds the expected author and dc:creator a
  // different name, so a reader that takes the wrong one is noticed.
  void MakeOpenDocumentPresentation() {
    using Meta = TDocumentFixtureMetadata;
    const std::string namespaces =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    const auto page = [](const std::string& paragraphs) {
      return "<draw:page><draw:frame><draw:text-box>" + paragraphs + "</draw:text-box></draw:frame></draw:page>";
    };
    // OpenDocument wants mimetype as the first entry of the package, so it has to stay at the head
    // of this list.
    Package("deck.odp",
            {{"mimetype", "application/vnd.oasis.opendocument.presentation"},
             {"content.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + namespaces +
                                 "><office:body><office:presentation>" +
                                 page("<text:p>Opening <text:span>slide</text:span></text:p>"
                                      "<text:p>two<text:s text:c=\"3\"/>blanks<text:tab/>tab<text:line-break/>"
                                      "break<text:note><text:note-body><text:p>hidden note</text:p></text:note-body>"
                                      "</text:note></text:p>") +
                                 page("<text:p>Closing slide</text:p>") +
                                 "</office:presentation></office:body></office:document-content>"},
             {"meta.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-meta " + namespaces +
                              "><office:meta><dc:title>" + std::string(Meta::Title) +
                              "</dc:title><meta:initial-creator>" + std::string(Meta::Author) +
                              "</meta:initial-creator><dc:creator>Someone Else</dc:creator><meta:keyword>" +
                              std::string(Meta::Keywords[0]) + "</meta:keyword><meta:keyword>" +
                              std::string(Meta::Keywords[1]) + "</meta:keyword><dc:description>" +
                              std::string(Meta::Comment) +
                              "</dc:description></office:meta></office:document-meta>"}});
    // The exact text turns text:s with a count of 3 into three blanks, text:tab into a tab and
    // text:line-break into a line break. The note's text is expected in neither version.
    fDocuments["odp"] = {Folder / "deck.odp", "Opening slide two blanks tab break Closing slide", true,
                         " Opening slide two   blanks\ttab\nbreak Closing slide"};
  }

  std::map<std::string, TDocumentFixture> fDocuments;
};

}  // namespace qel::testing
