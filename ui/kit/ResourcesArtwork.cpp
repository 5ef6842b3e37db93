/*
 * Paints or fetches the pictures of the program's icon collection. MakeProgramImage looks up an
 * item's theme name and then, size by size, tries the desktop theme and falls back to
 * DrawProgramImage. DrawProgramImage offers the index to the glyph painter, then to the sign
 * painter, and draws a lettered badge when both answer false. The painters work in fractions of
 * the requested size, so the same code serves 16 and 64 pixels. They share nothing but constant
 * tables and the QPainter they are handed, whose pen and brush each of them sets for itself.
 */
#include "ui/kit/ResourcesArtwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include <QtCore/QRectF>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>

#include "ui/kit/DrawingImages.h"
#include "ui/kit/ResourcesIndices.h"

namespace qel {

namespace {

namespace ii = ImageIndex;

// Monochrome glyphs are drawn in this grey; lightened by half it turns light.
const QColor kArtworkInk(0x40, 0x40, 0x40);

// Searched from the top, so the first row for an index wins. Several items may share one theme
// name: Play and Resume both show media-playback-start, Download and Save both document-save. The
// row count is part of the type, so an added row needs it raised or the table does not compile.
constexpr std::array<std::pair<int, const char*>, 45> kArtworkThemeNames{{
    {ii::Delete, "edit-delete"},
    {ii::Print, "document-print"},
    {ii::Refresh, "view-refresh"},
    {ii::NetworkDrive, "network-server"},
    {ii::Harddisk, "drive-harddisk"},
    {ii::ReccleBin, "user-trash"},
    {ii::ZoomIn, "zoom-in"},
    {ii::ZoomOut, "zoom-out"},
    {ii::Options, "preferences-system"},
    {ii::Users, "system-users"},
    {ii::Cut, "edit-cut"},
    {ii::Clipboard, "edit-paste"},
    {ii::CopyToClipboard, "edit-copy"},
    {ii::Error, "dialog-error"},
    {ii::NewFolder, "folder-new"},
    {ii::HelpShowHelp, "help-contents"},
    {ii::HelpAbout, "help-about"},
    {ii::Lock, "system-lock-screen"},
    {ii::Calendar, "x-office-calendar"},
    {ii::Folder, "folder"},
    {ii::Play, "media-playback-start"},
    {ii::ArrowUp, "go-up"},
    {ii::ArrowLeft, "go-previous"},
    {ii::ArrorRight, "go-next"},
    {ii::FiletypeImage, "image-x-generic"},
    {ii::FiletypeText, "text-x-generic"},
    {ii::FiletypeHTML, "text-html"},
    {ii::Mail, "mail-send"},
    {ii::Properties, "document-properties"},
    {ii::Console, "utilities-terminal"},
    {ii::Stop, "process-stop"},
    {ii::FiletypePDF, "application-pdf"},
    {ii::Download, "document-save"},
    {ii::Pause, "media-playback-pause"},
    {ii::Resume, "media-playback-start"},
    {ii::SelectAll, "edit-select-all"},
    {ii::Font, "preferences-desktop-font"},
    {ii::Warning, "dialog-warning"},
    {ii::Printer, "printer"},
    {ii::Save, "document-save"},
    {ii::Search, "edit-find"},
    {ii::RecycleBin, "user-trash"},
    {ii::Cloud, "weather-overcast"},
    {ii::Application, "application-x-executable"},
    {ii::Loading, "image-loading"},
}};

// Letters that say more than the name's initials.
constexpr std::array<std::pair<int, const char*>, 20> kArtworkLabels{{
    {ii::KB, "KB"},          {ii::MB, "MB"},          {ii::GB, "GB"},          {ii::TB, "TB"},
    {ii::Bytes, "B"},        {ii::Percent, "%"},      {ii::Digits, "12"},      {ii::Binary, "01"},
    {ii::CSV, "CSV"},        {ii::Excel, "X"},        {ii::FiletypeXML, "XML"}, {ii::FiletypePDF, "PDF"},
    {ii::FiletypeHTML, "<>"}, {ii::HelpFAQ, "?"},     {ii::HelpDuplicate, "?"}, {ii::InputHelp, "?"},
    {ii::HelpShowHelp, "?"}, {ii::HelpSupportChatBot, "?"}, {ii::Calculator, "+-"}, {ii::Hotkey, "^"},
}};

// Group colours; a group's colour is picked by a hash of its name.
constexpr std::array<QRgb, 10> kArtworkGroupColors{0xff2e7d32, 0xff1565c0, 0xffc62828, 0xff6a1b9a, 0xffef6c00,
                                                   0xff00838f, 0xff4e342e, 0xff37474f, 0xffad1457, 0xff558b2f};

// FNV-1a taken over UTF-16 units instead of bytes; the unsigned product wraps at 32 bits by
// design. It has no random seed, so a name gets the same colour in every run.
std::uint32_t ArtworkHash(const QString& text) {
  std::uint32_t hash = 2166136261U;
  for (const QChar c : text) hash = (hash ^ c.unicode()) * 16777619U;
  return hash;
}

// Splits a name at blanks, underscores, hyphens and backslashes, and where a capital follows a
// small letter. "ZoomIn" gives Zoom and In, while "KB" stays whole because its B follows a
// capital, and "Item57" stays whole because digits do not split.
QStringList ArtworkWords(QString name) {
  // The marker goes first, so that a marked name gives the same words as the name without it.
  name.remove(QStringLiteral("(Duplicate)"));
  QStringList words;
  QString word;
  for (const QChar c : name) {
    const bool separator = c == ' ' || c == '_' || c == '-' || c == '\\';
    // The test for an empty word comes before back(), which needs at least one character.
    const bool camelBreak = c.isUpper() && !word.isEmpty() && word.back().isLower();
    // The exchange hands the word over and empties it in one step; a second separator in a row
    // then finds nothing to push, so no empty words arise.
    if ((separator || camelBreak) && !word.isEmpty()) words.push_back(std::exchange(word, {}));
    if (!separator) word += c;
  }
  // The last word has no separator after it and would be lost without this.
  if (!word.isEmpty()) words.push_back(word);
  return words;
}

// Tries three sources in order: the fixed label table, the number of an unnamed item, then
// initials. "Chart\Pie Chart" gives PC from its last part, a single word such as "Folder" gives
// Fo, and "Item57" gives 57. A name without words gives an empty label and so a plain badge.
QString ArtworkLabel(int index, const QString& name) {
  for (const auto& [labelled, label] : kArtworkLabels)
    if (labelled == index) return QString::fromLatin1(label);
  // Without a backslash this is the whole name.
  const QString last = name.section('\\', -1);
  if (last.startsWith(QStringLiteral("Item"))) return last.mid(4);
  const QStringList words = ArtworkWords(last);
  if (words.isEmpty()) return {};
  if (words.size() == 1) return words[0].left(1).toUpper() + words[0].mid(1, 1).toLower();
  return words[0].left(1).toUpper() + words[1].left(1).toUpper();
}

// The group is the part before the first backslash, or else the first word in lower case.
// "Chart\Pie Chart" hashes "Chart" and "Zoom In" hashes "zoom". With ten colours, different groups
// can end up sharing one; value(0) gives an empty text when there are no words.
QColor ArtworkGroupColor(const QString& name) {
  const QString group = name.contains('\\') ? name.section('\\', 0, 0) : ArtworkWords(name).value(0).toLower();
  return QColor::fromRgba(kArtworkGroupColors[ArtworkHash(group) % kArtworkGroupColors.size()]);
}

// At size 32 the margin is 2, the box 28 wide and the corner radius about 5.3.
void DrawArtworkBadge(QPainter& painter, double size, const QColor& color, const QString& label) {
  const double margin = size / 16.0;
  const QRectF box(margin, margin, size - 2 * margin, size - 2 * margin);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawRoundedRect(box, size / 6.0, size / 6.0);
  QFont font;
  font.setBold(true);
  // Labels of three or more characters start smaller: at size 32 "KB" gets 16 pixels and "CSV" 11.
  font.setPixelSize(std::max(5, static_cast<int>(size * (label.size() > 2 ? 0.36 : 0.5))));
  const double room = box.width() * 0.9;
  const double wide = QFontMetricsF(font).horizontalAdvance(label);
  // Shrinks the font in proportion when the label is still too wide. A label 40 wide in a room of
  // 25.2 goes from 16 pixels to 10. An empty label has width 0 and never reaches the division.
  if (wide > room) font.setPixelSize(std::max(4, static_cast<int>(font.pixelSize() * room / wide)));
  painter.setFont(font);
  // The box was drawn without a pen, and text is drawn with the pen, so it has to be set again.
  painter.setPen(Qt::white);
  painter.drawText(box, Qt::AlignCenter, label);
}

// A round pen a tenth of the size wide, but at least one pixel. Callers pass an enlarged size to
// get a bolder stroke: size * 1.3 at 32 pixels gives a width of 4.16.
QPen ArtworkPen(double size, const QColor& color) {
  QPen pen(color, std::max(1.0, size / 10.0));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// Ten corners, 36° apart, alternate between an outer radius of 0.46 and an inner one of 0.2. The
// first points straight up, because y grows downwards and the angle starts at -90°. A five-pointed
// star reaches less far below its centre than above, so it is moved down by 0.04; at size 100 it
// then spans from 8 to about 91.
QPolygonF ArtworkStar(double size) {
  QPolygonF star;
  const double centre = size / 2.0;
  for (int point = 0; point < 10; ++point) {
    const double radius = (point % 2 == 0 ? 0.46 : 0.2) * size;
    const double angle = -std::numbers::pi / 2 + point * std::numbers::pi / 5;
    star << QPointF(centre + radius * std::cos(angle), centre + 0.04 * size + radius * std::sin(angle));
  }
  return star;
}

void DrawArtworkStar(QPainter& painter, double size, const QColor& color, bool filled) {
  painter.setPen(ArtworkPen(size, color));
  painter.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
  painter.drawPolygon(ArtworkStar(size));
}

// Fills a grid of perRow by perRow squares; perRow must be at least 1, as it divides the width. At
// size 32 with two per row the margin is 4, a cell 12 and the gap 2.4, so squares of 9.6 start at
// 4 and 16. A single square has no gap and fills the whole area.
void DrawArtworkSquares(QPainter& painter, double size, int perRow) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(kArtworkInk);
  const double margin = size / 8.0;
  const double cell = (size - 2 * margin) / perRow;
  const double gap = perRow == 1 ? 0.0 : cell / 5.0;
  for (int row = 0; row < perRow; ++row)
    for (int column = 0; column < perRow; ++column)
      painter.drawRect(QRectF(margin + column * cell, margin + row * cell, cell - gap, cell - gap));
}

void DrawArtworkProgress(QPainter& painter, double size, int sixteenths) {
  const QRectF ring(size * 0.1, size * 0.1, size * 0.8, size * 0.8);
  painter.setPen(ArtworkPen(size, QColor(0x2e, 0x7d, 0x32)));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(ring);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x43, 0xa0, 0x47));
  // The pie starts at twelve o'clock, and the negative span turns it clockwise: 4 sixteenths give
  // -1440, a quarter turn that ends at three o'clock.
  painter.drawPie(ring, 90 * 16, -sixteenths * 360);  // a sixteenth of 360° in 1/16 degrees
}

void DrawArtworkCheck(QPainter& painter, double size, bool boxed, bool checked, const QColor& color) {
  if (boxed) {
    painter.setPen(ArtworkPen(size, kArtworkInk));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(size * 0.15, size * 0.15, size * 0.7, size * 0.7));
  }
  // An empty box ends here; otherwise the tick is drawn after the box so that it lies on top.
  if (!checked) return;
  painter.setPen(ArtworkPen(size * 1.4, color));
  painter.drawPolyline(QPolygonF{QPointF(size * 0.28, size * 0.52), QPointF(size * 0.44, size * 0.68),
                                 QPointF(size * 0.74, size * 0.32)});
}

// The monochrome toolbar glyphs; false for an item that is none of them.
bool DrawArtworkGlyph(QPainter& painter, int index, double size) {
  const double low = size * 0.22;
  const double high = size * 0.78;
  const double mid = size / 2.0;
  // The default stroke for the cases below, some of which replace it. It stays set even when the
  // answer is false, so the painter tried next must choose its own pen and brush.
  painter.setPen(ArtworkPen(size * 1.3, kArtworkInk));
  painter.setBrush(Qt::NoBrush);
  switch (index) {
    case ii::Plus_Simple:
      painter.drawLine(QPointF(low, mid), QPointF(high, mid));
      painter.drawLine(QPointF(mid, low), QPointF(mid, high));
      return true;
    case ii::Minus_Simple:
      painter.drawLine(QPointF(low, mid), QPointF(high, mid));
      return true;
    case ii::ArrowUpSimple:
      painter.drawPolyline(QPolygonF{QPointF(low, size * 0.64), QPointF(mid, size * 0.36), QPointF(high, size * 0.64)});
      return true;
    case ii::ArrowDownSimple:
      painter.drawPolyline(QPolygonF{QPointF(low, size * 0.36), QPointF(mid, size * 0.64), QPointF(high, size * 0.36)});
      return true;
    case ii::XButton:
    case ii::RemovePathLabelButton:
      painter.drawLine(QPointF(low, low), QPointF(high, high));
      painter.drawLine(QPointF(low, high), QPointF(high, low));
      return true;
    case ii::MenuDots:
      painter.setPen(Qt::NoPen);
      painter.setBrush(kArtworkInk);
      for (const double x : {0.2, 0.5, 0.8}) painter.drawEllipse(QPointF(size * x, mid), size / 10.0, size / 10.0);
      return true;
    case ii::Recyclebin_simple:
      painter.setPen(ArtworkPen(size, kArtworkInk));
      painter.drawLine(QPointF(size * 0.18, size * 0.25), QPointF(size * 0.82, size * 0.25));
      painter.drawLine(QPointF(size * 0.4, size * 0.15), QPointF(size * 0.6, size * 0.15));
      painter.drawPolygon(QPolygonF{QPointF(size * 0.26, size * 0.3), QPointF(size * 0.74, size * 0.3),
                                    QPointF(size * 0.68, size * 0.86), QPointF(size * 0.32, size * 0.86)});
      return true;
    case ii::Wizard:
      painter.drawLine(QPointF(size * 0.2, size * 0.8), QPointF(size * 0.62, size * 0.38));
      painter.setPen(Qt::NoPen);
      painter.setBrush(kArtworkInk);
      // Places a star shrunk to 0.4 at the upper end of the stick. Moving before scaling keeps the
      // offset in full-size units. The changed transform is not undone, so nothing else may be
      // painted after this case returns true.
      painter.translate(size * 0.35, -size * 0.02);
      painter.scale(0.4, 0.4);
      painter.drawPolygon(ArtworkStar(size));
      return true;
    case ii::ViewDetails:
      painter.setPen(ArtworkPen(size, kArtworkInk));
      for (const double y : {0.25, 0.42, 0.59, 0.76}) {
        painter.drawLine(QPointF(size * 0.15, size * y), QPointF(size * 0.25, size * y));
        painter.drawLine(QPointF(size * 0.38, size * y), QPointF(size * 0.85, size * y));
      }
      return true;
    case ii::ViewSmallIcons: DrawArtworkSquares(painter, size, 3); return true;
    case ii::ViewMediumIcons: DrawArtworkSquares(painter, size, 2); return true;
    case ii::ViewLargeIcons:
      DrawArtworkSquares(painter, size, 1);
      // Cuts a white window into the full square, leaving a frame. It relies on DrawArtworkSquares
      // having switched the pen off; an outline would eat into the frame.
      painter.setBrush(Qt::white);
      painter.drawRect(QRectF(size * 0.3, size * 0.3, size * 0.4, size * 0.4));
      return true;
    case ii::ViewExtraLarge: DrawArtworkSquares(painter, size, 1); return true;
    default: return false;
  }
}

// Stars, checks and progress rings; false for any other item.
bool DrawArtworkSign(QPainter& painter, int index, double size) {
  // Needs the seventeen progress items to have consecutive indices, since the distance from the
  // first is the number of sixteenths to fill.
  if (index >= ii::Progress0 && index <= ii::Progress16) {
    DrawArtworkProgress(painter, size, index - ii::Progress0);
    return true;
  }
  const QColor gold(0xf9, 0xa8, 0x25);
  const QColor green(0x2e, 0x7d, 0x32);
  switch (index) {
    case ii::Favorites: DrawArtworkStar(painter, size, gold, true); return true;
    case ii::Favorites_grey: DrawArtworkStar(painter, size, QColor(0x80, 0x80, 0x80), false); return true;
    case ii::Favorites_black: DrawArtworkStar(painter, size, Qt::black, false); return true;
    case ii::Favorites_black_full: DrawArtworkStar(painter, size, Qt::black, true); return true;
    case ii::Favorites_white: DrawArtworkStar(painter, size, Qt::white, false); return true;
    case ii::Favorites_white_full: DrawArtworkStar(painter, size, Qt::white, true); return true;
    case ii::Checkbox_check: DrawArtworkCheck(painter, size, true, true, kArtworkInk); return true;
    case ii::Checkbox_uncheck: DrawArtworkCheck(painter, size, true, false, kArtworkInk); return true;
    case ii::Check:
    case ii::CheckDuplicate: DrawArtworkCheck(painter, size, false, true, green); return true;
    case ii::CheckOld: DrawArtworkCheck(painter, size, false, true, QColor(0x80, 0x80, 0x80)); return true;
    case ii::Uncheck: DrawArtworkCheck(painter, size, true, false, green); return true;
    default: return false;
  }
}

// A null image means that the theme has nothing to offer and the caller should draw the item
// itself.
QImage ArtworkThemeImage(const char* themeName, int size) {
  if (themeName == nullptr || !QIcon::hasThemeIcon(QString::fromLatin1(themeName))) return {};
  // The ratio of 1.0 asks for real pixels, whatever the scaling of the screen.
  QImage image = QIcon::fromTheme(QString::fromLatin1(themeName)).pixmap(QSize(size, size), 1.0).toImage();
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_ARGB32);
  if (image.width() > size || image.height() > size)
    image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // A smaller or oblong picture is centred in the full square: one of 22 by 22 goes at 5, 5 for
  // size 32. The result therefore has the exact size asked for.
  return PlaceInto(image, (size - image.width()) / 2, (size - image.height()) / 2, size, size);
}

}  // namespace

// The result points to a string literal, so the caller may keep it and must not free it.
const char* ProgramImageThemeName(int index) noexcept {
  for (const auto& [themed, name] : kArtworkThemeNames)
    if (themed == index) return name;
  return nullptr;
}

QImage DrawProgramImage(int index, int size) {
  const QString name = ProgramImageName(index);
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage has undefined pixels; without this the background would be noise.
  image.fill(Qt::transparent);
  if (index == ii::Transparent) return image;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const double extent = size;
  // Evaluation stops at the first painter that accepts the item, so exactly one picture is drawn.
  if (!DrawArtworkGlyph(painter, index, extent) && !DrawArtworkSign(painter, index, extent))
    DrawArtworkBadge(painter, extent, ArtworkGroupColor(name), ArtworkLabel(index, name));
  return image;
}

// The result runs parallel to kProgramImageSizes. The choice between theme and own drawing is made
// for each size separately; without a theme name, ArtworkThemeImage returns a null image at once
// and every size is drawn here.
std::vector<QImage> MakeProgramImage(int index, bool useIconTheme) {
  const char* const themeName = useIconTheme ? ProgramImageThemeName(index) : nullptr;
  std::vector<QImage> images;
  images.reserve(kProgramImageSizes.size());
  for (const int size : kProgramImageSizes) {
    QImage image = ArtworkThemeImage(themeName, size);
    images.push_back(image.isNull() ? DrawProgramImage(index, size) : std::move(image));
  }
  return images;
}

}  // namespace qel
