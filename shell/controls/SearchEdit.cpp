/*
 * Keeps a line edit's button glyphs as images in one list and hands them as icons to two actions.
 * A text change reaches TextChanged, which swaps the right icon and then starts the one-shot timer
 * or, once the text is empty, searches immediately. The timer, Enter and emptying the box all end
 * in DoInvokeSearch. Changes of font, colours, style, enabled state, size or images set
 * fFullRepaint, and the next paint or show calls RebuildImages, which refills the slot indexes and
 * the icons. fUpdating is set during that refresh and during a reset, so neither raises a search.
 */
#include "shell/controls/SearchEdit.h"

#include <QtGui/QAction>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

#include <algorithm>

namespace qel {

namespace {

constexpr const char* kSearchEditSymbolFont = "DejaVu Sans";
constexpr char32_t kSearchEditGlyphs[2] = {U'\u26B2', U'\u2715'};

std::size_t SearchEditSlot(TQelSearchEditButtonType slot) { return static_cast<std::size_t>(slot); }

}  // namespace

std::string GetSymbolFontName() {
  // Looked up once per process, so a font added after the first call goes unnoticed. The font
  // database needs a running QGuiApplication, which rules out calls from static initialisers. An
  // empty name makes MakeGlyph use the box's own font.
  static const std::string name = [] {
    return QFontDatabase::families().contains(QString::fromLatin1(kSearchEditSymbolFont)) ? std::string(kSearchEditSymbolFont)
                                                                                           : std::string();
  }();
  return name;
}

char32_t GetSymbolFontChar(int index) { return index == 0 || index == 1 ? kSearchEditGlyphs[index] : 0; }

TQelSearchEdit::TQelSearchEdit(QWidget* parent)
    : QLineEdit(parent), fRightButton(new QAction(this)), fLeftButton(new QAction(this)) {
  resize(200, sizeHint().height());
  fSearchTimer.setSingleShot(true);
  fSearchTimer.setInterval(fQuickSearchDelay);
  addAction(fLeftButton, QLineEdit::LeadingPosition);
  fLeftButton->setVisible(false);
  addAction(fRightButton, QLineEdit::TrailingPosition);
  // The text is read when the timer fires, not when it is started. Each keystroke restarts the
  // timer, so a quick run of them ends in one search for the final text.
  connect(&fSearchTimer, &QTimer::timeout, this, [this] { DoInvokeSearch(text().toStdString()); });
  connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  connect(fRightButton, &QAction::triggered, this, [this] { RunReset(); });
}

void TQelSearchEdit::SetQuickSearchDelay(int milliseconds) {
  // Negative delays count as 0, with which the search runs as soon as control is back in the event
  // loop.
  fQuickSearchDelay = std::max(0, milliseconds);
  fSearchTimer.setInterval(fQuickSearchDelay);
}

bool TQelSearchEdit::ShowButton() const { return fRightButton->isVisible(); }
void TQelSearchEdit::SetShowButton(bool value) { fRightButton->setVisible(value); }
bool TQelSearchEdit::ShowLeftButton() const { return fLeftButton->isVisible(); }
void TQelSearchEdit::SetShowLeftButton(bool value) {
  fLeftButton->setVisible(value);
  // TextChanged sets the left icon only while the action is visible, so a button just shown gets
  // its icon here. The quiet variant keeps this from raising a search.
  RunTextChangedQuietly();
}

void TQelSearchEdit::SetImages(std::vector<QImage> images) {
  // The slot indexes still belong to the previous list until the next paint rebuilds them;
  // SlotIcon checks the range, so a shorter list in between yields an empty icon instead of a bad
  // access.
  fImages = std::move(images);
  fGivenImageCount = fImages.size();
  // Decided before the first show and left alone afterwards. While it is false, RebuildImages
  // clears the whole list, given images included, and MakeGlyph ignores a handler's
  // ImageListIndex.
  if (!fShown) fImagesAssigned = !fImages.empty();
  fFullRepaint = true;
  update();
}

int TQelSearchEdit::SlotImageIndex(TQelSearchEditButtonType slot) const { return fSlotImages[SearchEditSlot(slot)]; }

void TQelSearchEdit::Repaint() {
  fFullRepaint = true;
  RebuildImages();
  update();
}

char32_t TQelSearchEdit::GetButtonSymbol() {
  // A missing function and one that returns 0 mean the same: use the built-in character.
  const char32_t symbol = GetButtonSymbolFunction ? GetButtonSymbolFunction() : 0;
  return symbol != 0 ? symbol : GetSymbolFontChar(0);
}

char32_t TQelSearchEdit::GetButtonClearSymbol() {
  const char32_t symbol = GetButtonClearSymbolFunction ? GetButtonClearSymbolFunction() : 0;
  return symbol != 0 ? symbol : GetSymbolFontChar(1);
}

void TQelSearchEdit::DoInvokeSearch(const std::string& query) {
  if (OnInvokeSearch) OnInvokeSearch(*this, query);
}

void TQelSearchEdit::DoReset() {
  if (OnReset) OnReset(*this);
}

TQelSearchEditIconEventArgs TQelSearchEdit::DoGetButtonIcon(TQelSearchEditButtonType button) {
  TQelSearchEditIconEventArgs args;
  if (OnGetButtonIcon) OnGetButtonIcon(*this, button, args);
  return args;
}

QIcon TQelSearchEdit::SlotIcon(TQelSearchEditButtonType slot) const {
  const int index = fSlotImages[SearchEditSlot(slot)];
  // Covers slots without a glyph (-1). The null icon returned has no available sizes, which
  // TextChanged relies on.
  if (index < 0 || index >= static_cast<int>(fImages.size())) return {};
  return QIcon(QPixmap::fromImage(fImages[static_cast<std::size_t>(index)]));
}

void TQelSearchEdit::TextChanged() {
  if (fLeftButton->isVisible()) fLeftButton->setIcon(SlotIcon(TQelSearchEditButtonType::LeftButton));
  if (!text().isEmpty()) {
    // The clear icon is put together when text first appears or after RebuildImages has reset
    // fRightIconSet, not on each keystroke.
    if (!fShowsClear || !fRightIconSet) {
      QIcon icon;
      const QIcon normal = SlotIcon(TQelSearchEditButtonType::Cancel);
      // The Cancel image decides the sizes. If that slot has no image the loop does not run, and
      // the hot and pressed images stay unused as well.
      for (const QSize& size : normal.availableSizes()) {
        icon.addPixmap(normal.pixmap(size), QIcon::Normal);
        // Without a pixmap of its own for Disabled, QIcon would derive a greyed one; MakeGlyph has
        // already painted with the disabled text colour where that applies.
        icon.addPixmap(normal.pixmap(size), QIcon::Disabled);
        icon.addPixmap(SlotIcon(TQelSearchEditButtonType::CancelHot).pixmap(size), QIcon::Active);
        icon.addPixmap(SlotIcon(TQelSearchEditButtonType::CancelPressed).pixmap(size), QIcon::Selected);
      }
      fRightButton->setIcon(icon);
      fShowsClear = true;
      fRightIconSet = true;
    }
    if (fQuickSearch && !fUpdating) fSearchTimer.start();
  } else {
    fRightButton->setIcon(SlotIcon(TQelSearchEditButtonType::Search));
    fShowsClear = false;
    fRightIconSet = true;
    // A pending search for the text just deleted must not follow the empty one.
    fSearchTimer.stop();
    if (!fUpdating) DoInvokeSearch(std::string());
  }
}

void TQelSearchEdit::RunTextChangedQuietly() {
  // The earlier value is restored rather than false, because a reset handler may call Repaint
  // while RunReset holds the flag, and the rest of that reset must stay quiet.
  const bool wasUpdating = fUpdating;
  fUpdating = true;
  TextChanged();
  fUpdating = wasUpdating;
}

void TQelSearchEdit::RunReset() {
  if (text().isEmpty()) return;
  fUpdating = true;
  // The flag has to be lifted on an exception too, or the box would raise no searches from typing
  // or emptying from then on.
  try {
    DoReset();
  } catch (...) {
    fUpdating = false;
    throw;
  }
  fUpdating = false;
}

void TQelSearchEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // With quick search on, Enter falls through to QLineEdit and the pending timer still delivers
  // the search.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !fQuickSearch) {
    DoInvokeSearch(text().toStdString());
    event->accept();
    return;
  }
  if (key == Qt::Key_Escape) {
    RunReset();
    // Escape is accepted even when the box is empty and nothing was reset, so it does not travel
    // on to a parent such as a dialog, which would close on it.
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

int TQelSearchEdit::MakeGlyph(TQelSearchEditButtonType slot, int size, char32_t defaultChar, const char* themeIcon) {
  // The handler's answer is tried in order: Empty gives -1, a valid index into assigned images is
  // returned as it is, and otherwise a glyph is painted and appended. With two given images the
  // first painted one gets index 2.
  const TQelSearchEditIconEventArgs args = DoGetButtonIcon(slot);
  if (args.Empty) return -1;
  if (args.ImageListIndex >= 0 && fImagesAssigned && args.ImageListIndex < static_cast<int>(fImages.size()))
    return args.ImageListIndex;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const char32_t glyph = args.FontGlyph != 0 ? args.FontGlyph : defaultChar;
  if (glyph == 0) return -1;
  QPainter painter(&image);
  // A character chosen by the handler wins over the theme icon; the theme is asked only when the
  // slot would show its default.
  const bool themed = args.FontGlyph == 0 && themeIcon != nullptr && QIcon::hasThemeIcon(QString::fromLatin1(themeIcon));
  if (themed) {
    QIcon::fromTheme(QString::fromLatin1(themeIcon)).paint(&painter, image.rect());
  } else {
    QFont font(QString::fromStdString(GetSymbolFontName()));
    if (GetSymbolFontName().empty()) font = this->font();
    // Leaves 8 pixels around the character: an image of 22 pixels gets a 14 pixel font, and the
    // smallest image, 8 pixels, is held at 1.
    font.setPixelSize(std::max(1, size - 8));
    painter.setFont(font);
    // The colour is fixed into the image here, which is why changeEvent asks for a rebuild on
    // palette and enabled changes.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const char32_t characters[1] = {glyph};
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromUcs4(characters, 1));
  }
  painter.end();
  fImages.push_back(std::move(image));
  return static_cast<int>(fImages.size()) - 1;
}

void TQelSearchEdit::RebuildImages() {
  // The glyphs painted last time go; given images stay.
  if (fImagesAssigned)
    fImages.resize(fGivenImageCount);
  else
    fImages.clear();
  QStyleOptionFrame option;
  initStyleOption(&option);
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
  // The glyph fills the height inside the frame: 26 pixels high with a frame of 2 gives 22.
  const int size = std::max(8, height() - 2 * std::max(0, frame));
  // Painted glyphs only where the caller's own symbol functions do not ask for
  // a character of their own; the theme icons stand for the default glyphs.
  const bool ownSearch = GetButtonSymbolFunction && GetButtonSymbolFunction() != 0;
  const bool ownClear = GetButtonClearSymbolFunction && GetButtonClearSymbolFunction() != 0;
  const char* const findIcon = ownSearch ? nullptr : "edit-find";
  const char* const clearIcon = ownClear ? nullptr : "edit-clear";
  // The positions follow the values of TQelSearchEditButtonType, since SlotIcon and SlotImageIndex
  // use the value as the index.
  fSlotImages[0] = MakeGlyph(TQelSearchEditButtonType::Search, size, GetButtonSymbol(), findIcon);
  fSlotImages[1] = MakeGlyph(TQelSearchEditButtonType::Cancel, size, GetButtonClearSymbol(), clearIcon);
  fSlotImages[2] = MakeGlyph(TQelSearchEditButtonType::CancelHot, size, GetButtonClearSymbol(), clearIcon);
  fSlotImages[3] = MakeGlyph(TQelSearchEditButtonType::CancelPressed, size, GetButtonClearSymbol(), clearIcon);
  // No default character and no theme icon, so the left slot stays at -1 unless the handler
  // supplies an image or a character.
  fSlotImages[4] = MakeGlyph(TQelSearchEditButtonType::LeftButton, size, 0, nullptr);
  // Makes TextChanged compose the clear icon again even though the text itself has not changed.
  fRightIconSet = false;
  RunTextChangedQuietly();
  fFullRepaint = false;
}

void TQelSearchEdit::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  if (fFullRepaint) RebuildImages();
}

void TQelSearchEdit::showEvent(QShowEvent* event) {
  QLineEdit::showEvent(event);
  fShown = true;
  if (fFullRepaint) RebuildImages();
}

void TQelSearchEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
      fFullRepaint = true;
      update();
      break;
    default:
      break;
  }
}

void TQelSearchEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  // The flag is enough: the paint that follows rebuilds the glyphs from the new height().
  fFullRepaint = true;
}

}  // namespace qel
