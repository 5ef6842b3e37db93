#pragma once
// The page layout of printed exports: the header block on the first page,
// the footer line with the page number, and the margins, spacings and font
// heights derived from the export's font height. y is the distance from the
// page top, growing downward, as QPainter's device coordinates are; the
// operations return the y below what they drew. GUI thread only.

#include <string>
#include <vector>

#include <QtCore/QMargins>
#include <QtCore/QSize>

class QPainter;

namespace qel {

struct TExportHeaderStrings {
  std::string TitleLine;
  std::string VersionInfo;
  std::string ExportTimeInfo;
  std::string HeaderLine;
  std::string DriveInformation;
  std::string FolderInformation;

  // Title, version, export time and header line, then the drive information
  // when there is any, else the folder information.
  [[nodiscard]] std::vector<std::string> ToHeaderStringsList() const;
};

// Measures derived from a font height v: Round(v × n / 32), halves to even.
[[nodiscard]] int ScaledMargin(int value);           // n = 25
[[nodiscard]] int ScaledLineLength(int value);       // n = 25
[[nodiscard]] int ScaledSpacing(int value);          // n = 5
[[nodiscard]] int ScaledSmallFontHeight(int value);  // n = 24, the version line
[[nodiscard]] int ScaledTextFontHeight(int value);   // n = 36, header, drive and folder lines
[[nodiscard]] int ScaledTitleFontHeight(int value);  // n = 58, the title line

// Draws the header block in bold between the margins from margins.top: the
// title (centred), version (centred), header line (centred), drive and folder
// information (left), each that is not empty, each line of a text on its own
// (empty lines dropped), with the spacings 2, 36, 24 and 24 before an entry
// that follows a printed one. The export time is not drawn. Returns the y
// below the block plus 64.
int DrawExportHeader(QPainter& painter, const QSize& page, const QMargins& margins,
                     const TExportHeaderStrings& header, int fontHeight);

// Draws the footer line at the bottom margin: the text from the left margin,
// and for a page number other than -1 "Page " and the number flush with the
// right margin, the text then ending before it. Returns the y below the line.
int DrawPageHeaderLine(QPainter& painter, const QSize& page, const std::string& text, const QMargins& margins,
                       int pageNumber);

}  // namespace qel
