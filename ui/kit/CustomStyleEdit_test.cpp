/*
 * Drives a real edit widget with synthetic key, mouse, focus and menu events, then checks its
 * text, selection, styled parts, geometry and painted pixels. The fixture shows a window with a
 * new edit for each test; a test may give it a colouring, sets or types text, and grabs an image.
 * The grab is more than evidence: the overlay rectangles, caret rectangle and scroll offset are
 * read after a paint, so a test that changes the text, selection or language paints again before
 * reading them. Expected x positions are worked out from font metrics rather than asked of the
 * edit.
 */
#include "ui/kit/CustomStyleEdit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include "query/LexerCases.h"
#include "query/SyntaxColorizing.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// An edit whose input language the test chooses.
class TLanguageTestEdit : public TQelCustomStyleEdit {
 public:
  // English keeps the edit on its own painting, so tests that leave this field alone don't depend
  // on the keyboard layout of the machine.
  QLocale Language{QLocale::English};

 protected:
  [[nodiscard]] QLocale InputLanguage() const override { return Language; }
};

// Drops the styles and joins the bytes, so that a comparison with the edit's text shows whether
// the parts lose, add or reorder anything.
std::string JoinEditParts(const std::vector<TStyledTextPart>& parts) {
  std::string joined;
  for (const auto& part : parts) joined += part.first;
  return joined;
}

// The tolerance holds for each channel by itself and includes its limit: at 3, a green of 131
// matches 128 and 132 does not. Alpha is not compared.
bool NearEditColour(const QColor& actual, const QColor& expected, int tolerance = 3) {
  return std::abs(actual.red() - expected.red()) <= tolerance &&
         std::abs(actual.green() - expected.green()) <= tolerance &&
         std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Pixels of this colour inside the rectangle of the image. Glyphs are drawn
// anti-aliased, so their stems come within a few steps of the pen's colour
// (green 0,128,0 shows as 3,129,3 at the edit's size) but rarely on it.
int CountEditPixels(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  // Clipping keeps pixelColor within the image. A rectangle wholly outside gives an empty one,
  // whose right lies left of its left, so the loops don't run and the count is 0.
  const QRect inside = area.intersected(image.rect());
  // The tolerance of 24 takes in the anti-aliased stems, such as 3,129,3 for 0,128,0, while
  // leaving out black text and the white base.
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (NearEditColour(image.pixelColor(x, y), colour, 24)) ++count;
  return count;
}

class CustomStyleEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* const layout = new QVBoxLayout(&fWindow);
    // Created without a parent; adding it to the layout makes the window its owner.
    fEdit = new TLanguageTestEdit;
    layout->addWidget(fEdit);
    fWindow.resize(420, fWindow.sizeHint().height());
    fWindow.show();
    // Only the active window's widgets really hold the keyboard focus, which the caret and hint
    // tests rely on.
    fWindow.activateWindow();
    // Delivers the pending show and layout events, so that the edit has its final size before a
    // test computes positions from it.
    QCoreApplication::processEvents();
  }

  void UseQueryColouring() {
    fEdit->SetCustomStyleMapping(TDSMSyntaxColorizing::GetColorMapping(testing::SearchBoxTestGrammar(), fEdit->Canvas()));
  }

  // Goes through the text by UTF-16 units, so a character outside the basic plane would arrive as
  // two key presses. The key code is 0 and only the event's text carries the character. sendEvent
  // delivers at once, so the text is in the edit on return.
  void Type(const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(fEdit, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(fEdit, &release);
    }
  }
  // Sends no release: cursor movement and selection already happen on the press.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(fEdit, &press);
  }
  // Works at half the edit's height, so only x matters. A release reports no button as held any
  // more, whereas a move reports the left one, which makes it a drag.
  void Mouse(QEvent::Type type, double x, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF local(x, fEdit->height() / 2.0);
    QMouseEvent event(type, local, fEdit->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(fEdit, &event);
  }
  void Click(double x, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, x, modifiers);
    Mouse(QEvent::MouseButtonRelease, x, modifiers);
  }
  // Follows Qt's order for a double click: the first press and release come as a normal click, and
  // the second press arrives as MouseButtonDblClick instead of a press.
  void DoubleClick(double x) {
    Click(x);
    Mouse(QEvent::MouseButtonDblClick, x);
    Mouse(QEvent::MouseButtonRelease, x);
  }

  // Where the text at rest puts the start of the character at the position,
  // for text in the edit's plain font.
  [[nodiscard]] double XOfPosition(const QString& text, int position) const {
    // Without kerning the width of a prefix doesn't depend on which characters stand next to each
    // other. The result holds only while the text is unscrolled and no bold part precedes the
    // position.
    QFont font = fEdit->font();
    font.setKerning(false);
    return fEdit->ContentsRect().left() + kCustomStyleRestOffset +
           QFontMetricsF(font).horizontalAdvance(text.left(position));
  }

  // Grabbing runs the paint handler synchronously, so calls that ignore the image still bring the
  // edit's overlays, caret and scroll offset up to date.
  QImage Paint() const { return fEdit->grab().toImage(); }

  QWidget fWindow;
  // Owned by fWindow through the layout and deleted with it.
  TLanguageTestEdit* fEdit = nullptr;
};

TEST_F(CustomStyleEditTest, ATypedQueryShowsItsPropertyOperatorAndValueInTheColouringsColours) {
  UseQueryColouring();
  fEdit->setFocus();
  Type("name:foo AND size:>1MB");
  ASSERT_EQ(fEdit->text(), "name:foo AND size:>1MB");

  // The colouring's property colour is green 0,128,0, its operator colour
  // 204,76,76, its conjunction colour 50,112,187 in bold; values are in the
  // window text colour.
  const std::vector<TStyledTextPart> parts = fEdit->GetStyledParts();
  // A blank belongs to the part after it, as in " AND" and " size:", so the six parts join to the
  // typed text without gaps.
  const std::vector<std::pair<std::string, TColor>> expected = {
      {"name:", RGBToColor(0, 128, 0)}, {"foo", clBlack},     {" AND", RGBToColor(50, 112, 187)},
      {" size:", RGBToColor(0, 128, 0)}, {">", RGBToColor(204, 76, 76)}, {"1MB", clBlack}};
  // Ends the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(parts.size(), expected.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].first, expected[i].first);
    EXPECT_EQ(ToQColor(parts[i].second.FontColor).rgb(), ToQColor(expected[i].second).rgb()) << parts[i].first;
  }

  const QImage image = Paint();
  qel::testing::SaveScreenshot(fWindow, "custom_style_edit_query");
  const QString text = fEdit->text();
  const QRect nameArea(static_cast<int>(XOfPosition(text, 0)), 0,
                       static_cast<int>(XOfPosition(text, 5) - XOfPosition(text, 0)), fEdit->height());
  EXPECT_GT(CountEditPixels(image, nameArea, QColor(0, 128, 0)), 5);
  // Starts at the pixel after the name's area and spans positions 5 to 8, which is "foo". Any
  // green here would mean that the property's colour runs on into the value.
  const QRect valueArea(nameArea.right() + 1, 0, static_cast<int>(XOfPosition(text, 8) - XOfPosition(text, 5)),
                        fEdit->height());
  EXPECT_EQ(CountEditPixels(image, valueArea, QColor(0, 128, 0)), 0);
  EXPECT_GT(CountEditPixels(image, fEdit->rect(), QColor(204, 76, 76)), 0);
  EXPECT_GT(CountEditPixels(image, fEdit->rect(), QColor(50, 112, 187)), 5);
  EXPECT_FALSE(fEdit->CaretRect().isNull());
}

TEST_F(CustomStyleEditTest, WithoutAMappingTheWholeTextIsOnePartInTheWindowColours) {
  fEdit->setText("a b");
  const std::vector<TStyledTextPart> parts = fEdit->GetStyledParts();
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].first, "a b");
  EXPECT_EQ(parts[0].second.FontColor, ToTColor(fEdit->palette().color(QPalette::Text)));
  EXPECT_EQ(parts[0].second.BackGroundColor, ToTColor(fEdit->palette().color(QPalette::Base)));
  EXPECT_EQ(parts[0].second.FontColorTextHint, clGray);
}

TEST_F(CustomStyleEditTest, ASelectionOverThreePartsDrawsThreeTranslucentOverlays) {
  UseQueryColouring();
  fEdit->setText("name:foo AND size:>1MB");
  fEdit->setFocus();
  // Ten characters from position 2: three of "name:", three of "foo" and four of " AND".
  fEdit->setSelection(2, 10);  // "me:" "foo" " AND"
  const QImage image = Paint();
  qel::testing::SaveScreenshot(fWindow, "custom_style_edit_selection");

  const std::vector<QRectF>& overlays = fEdit->OverlayRects();
  ASSERT_EQ(overlays.size(), 3u);
  EXPECT_NEAR(overlays[0].left(), XOfPosition(fEdit->text(), 2), 1);
  // Neighbouring overlays must meet exactly: an overlap would blend the translucent colour twice
  // and show as a darker stripe, a gap as a light one.
  EXPECT_NEAR(overlays[0].right(), overlays[1].left(), 0.01);
  EXPECT_NEAR(overlays[1].right(), overlays[2].left(), 0.01);
  // Above the characters the overlay lies on the white base: the colouring's
  // selection colour 166,202,240 at 100 of 255 over white.
  const QColor blended(255 - (255 - 166) * 100 / 255, 255 - (255 - 202) * 100 / 255, 255 - (255 - 240) * 100 / 255);
  // The integer divisions give 34, 20 and 5, so the expected colour is 221,235,250; the tolerance
  // of 3 covers different rounding in the painter.
  for (const QRectF& overlay : overlays) {
    const QColor top = image.pixelColor(static_cast<int>(overlay.center().x()), static_cast<int>(overlay.top()));
    EXPECT_TRUE(NearEditColour(top, blended)) << top.name().toStdString();
  }
  const QColor outside =
      image.pixelColor(static_cast<int>(overlays[2].right()) + 30, static_cast<int>(overlays[2].top()));
  EXPECT_EQ(outside.rgb(), fEdit->palette().color(QPalette::Base).rgb());

  fEdit->deselect();
  // The overlays are those of the latest paint, so the deselection shows in them only after
  // another one.
  Paint();
  EXPECT_TRUE(fEdit->OverlayRects().empty());
}

TEST_F(CustomStyleEditTest, ClicksPlaceTheCaretByTheHalvesOfTheCharacters) {
  const QString text = "WWWW";
  fEdit->setText(text);
  // Focus is taken beforehand and not with a mouse reason; otherwise the first click would select
  // the whole text instead of placing the caret.
  fEdit->setFocus();
  Paint();
  const double second = XOfPosition(text, 1);
  const double width = XOfPosition(text, 2) - second;
  // The offsets below need a character wide enough to keep the points in its two halves apart.
  ASSERT_GT(width, 8);
  struct TCase {
    double x;
    int position;
  };
  // The change to the next position is expected between 2.5 and 1 pixels left of the exact middle.
  // With a width of 12, an offset of 3.5 still gives position 1 and an offset of 5 gives 2. Points
  // left of the text give 0, points beyond it give 4, its length.
  for (const TCase& row : std::vector<TCase>{{second + 1, 1},
                                             {second + width / 2 - 2.5, 1},
                                             {second + width / 2 - 1, 2},
                                             {second + width - 1, 2},
                                             {0, 0},
                                             {fEdit->width() - 3.0, 4}}) {
    EXPECT_EQ(fEdit->CharIndexFromX(static_cast<int>(row.x)), row.position) << row.x;
    Click(row.x);
    EXPECT_EQ(fEdit->cursorPosition(), row.position) << row.x;
    EXPECT_FALSE(fEdit->hasSelectedText());
  }

  // A drag selects leftwards with the caret at the start; Shift extends from
  // the fixed end.
  Mouse(QEvent::MouseButtonPress, XOfPosition(text, 3) + 1);
  // The press put the fixed end at 3; moving to 1 selects positions 1 to 3 with the caret at 1.
  Mouse(QEvent::MouseMove, XOfPosition(text, 1) + 1);
  Mouse(QEvent::MouseButtonRelease, XOfPosition(text, 1) + 1);
  EXPECT_EQ(fEdit->selectionStart(), 1);
  EXPECT_EQ(fEdit->selectionLength(), 2);
  EXPECT_EQ(fEdit->cursorPosition(), 1);
  // The fixed end is still 3, so the selection flips over it: from 1 to 3 it becomes 3 to 4.
  Click(fEdit->width() - 3.0, Qt::ShiftModifier);
  EXPECT_EQ(fEdit->selectionStart(), 3);
  EXPECT_EQ(fEdit->selectionLength(), 1);
}

TEST_F(CustomStyleEditTest, ADoubleClickSelectsOneTokenAndAThirdClickWithin500MsTheWholeText) {
  UseQueryColouring();
  auto now = std::chrono::steady_clock::time_point{} + 1h;
  // The lambda refers to the local variable, so adding to it moves the edit's time without any
  // waiting.
  fEdit->SetClock([&now] { return now; });
  const QString text = "name:foo AND size:>1MB";
  fEdit->setText(text);
  fEdit->setFocus();
  Paint();

  // Position 6 is inside "foo", which spans 5 to 8. The double click takes the whole styled part
  // and leaves the caret at its end.
  DoubleClick(XOfPosition(text, 6) + 1);
  EXPECT_EQ(fEdit->selectedText(), "foo");
  EXPECT_EQ(fEdit->cursorPosition(), 8);
  now += 499ms;
  Click(XOfPosition(text, 6) + 1);
  EXPECT_EQ(fEdit->selectedText(), text);

  DoubleClick(XOfPosition(text, 1) + 1);
  EXPECT_EQ(fEdit->selectedText(), "name:");
  // The limit is exclusive: at 499 ms the third click still counted, at exactly 500 ms it is an
  // ordinary click that drops the selection.
  now += 500ms;
  Click(XOfPosition(text, 1) + 1);
  EXPECT_FALSE(fEdit->hasSelectedText());

  // Past the end no token is under the point: the caret goes there.
  DoubleClick(fEdit->width() - 3.0);
  EXPECT_FALSE(fEdit->hasSelectedText());
  EXPECT_EQ(fEdit->cursorPosition(), text.size());
}

TEST_F(CustomStyleEditTest, TypingPastTheRightEdgeKeepsTheCaretThreePixelsInside) {
  UseQueryColouring();
  fWindow.resize(160, fWindow.height());
  // The edit must have its narrow width before the typing starts, or the text would be scrolled
  // for the old one.
  QCoreApplication::processEvents();
  fEdit->setFocus();
  Type("name:report AND size:>1MB OR ext:pdf");
  Paint();
  qel::testing::SaveScreenshot(fWindow, "custom_style_edit_scrolled");
  const QRect contents = fEdit->ContentsRect();
  // A negative offset means that the text is shifted to the left.
  EXPECT_LT(fEdit->ScrollOffset(), 0);
  EXPECT_NEAR(fEdit->CaretRect().left(), contents.left() + contents.width() - fEdit->CaretMargin(), 1);

  // Moving the caret left of the edge scrolls back to put it on the edge.
  for (int i = 0; i < 20; ++i) Key(Qt::Key_Left);
  Paint();
  // Twenty steps back from the end of 36 characters leave the caret at 16. It may lie anywhere in
  // view, so only the left bound is checked, with a pixel of slack.
  EXPECT_GE(fEdit->CaretRect().left(), contents.left() - 1);
  Key(Qt::Key_Home);
  Paint();
  // Scrolling back to the start ends at offset 0, with the caret on the edge itself, and not at
  // the rest offset that a newly begun text gets.
  EXPECT_EQ(fEdit->ScrollOffset(), 0);
  EXPECT_NEAR(fEdit->CaretRect().left(), contents.left(), 1);
  // Shift+End selects to the end with the caret there, in view again.
  Key(Qt::Key_End, Qt::ShiftModifier);
  Paint();
  EXPECT_EQ(fEdit->selectionLength(), fEdit->text().size());
  EXPECT_NEAR(fEdit->CaretRect().left(), contents.left() + contents.width() - fEdit->CaretMargin(), 1);

  // An emptied text starts at rest, not out of view.
  fEdit->clear();
  Type("abc");
  Paint();
  EXPECT_EQ(fEdit->ScrollOffset(), kCustomStyleRestOffset);
}

TEST_F(CustomStyleEditTest, RightToLeftAndComposingInputLanguagesLeaveThePaintingToQt) {
  UseQueryColouring();
  fEdit->setText("name:foo AND size:>1MB");
  fEdit->setFocus();
  fEdit->selectAll();
  for (const QLocale::Language language : {QLocale::Arabic, QLocale::Hebrew, QLocale::Japanese, QLocale::Korean}) {
    // Setting the field is enough, with no event sent: the next query or paint must already follow
    // the new language.
    fEdit->Language = QLocale(language);
    EXPECT_TRUE(fEdit->UsesNativePainting());
    Paint();
    // The whole text is selected, so the edit's own painting would have produced overlays; none
    // may remain from an earlier paint either.
    EXPECT_TRUE(fEdit->OverlayRects().empty());
    EXPECT_TRUE(fEdit->CaretRect().isNull());
  }
  qel::testing::SaveScreenshot(fWindow, "custom_style_edit_native");
  // The native painting must not stick once the language changes back.
  fEdit->Language = QLocale(QLocale::German);
  EXPECT_FALSE(fEdit->UsesNativePainting());
  Paint();
  EXPECT_FALSE(fEdit->OverlayRects().empty());
}

TEST_F(CustomStyleEditTest, APastedHugeTextAndBrokenCharactersAreShownAsText) {
  UseQueryColouring();
  fEdit->setFocus();
  QString huge;
  while (huge.size() < 100'000) huge += "name:report AND size:>1MB ";
  // The unit has 26 characters, so the loop stops at 3847 units, or 100,022 characters, and 22 are
  // cut off.
  huge.truncate(100'000);
  QGuiApplication::clipboard()->setText(huge);
  fEdit->paste();
  if (fEdit->text().isEmpty()) fEdit->insert(huge);  // a platform without a clipboard
  // QLineEdit by itself stops at 32,767 characters, so this holds only while the edit allows more.
  ASSERT_EQ(fEdit->text().size(), 100'000);
  EXPECT_EQ(JoinEditParts(fEdit->GetStyledParts()), huge.toStdString());
  Paint();
  EXPECT_FALSE(fEdit->CaretRect().isNull());
  EXPECT_TRUE(fEdit->rect().contains(fEdit->CaretRect().topLeft()));
  // After the insertion the caret is at the end and the text is scrolled there, so the right edge
  // maps to the last position.
  EXPECT_EQ(fEdit->CharIndexFromX(fEdit->width() - 3), 100'000);

  // Mixes control characters, a high and a low surrogate without partners, a valid pair, a line
  // break and a high surrogate cut off at the end.
  const QString broken = QString("name:a") + QChar('\t') + QChar(1) + QChar(0x7F) + QChar(0xD800) + " b" +
                         QChar(0xDC00) + QString::fromUtf8("\xF0\x9F\x98\x80") + "\n" + QChar(0xD83D);
  fEdit->setText(broken);
  EXPECT_EQ(fEdit->text(), broken);
  const std::vector<TStyledTextPart> parts = fEdit->GetStyledParts();
  // Lone surrogates have no UTF-8 form, so both sides are compared after the conversion, which
  // substitutes them.
  EXPECT_EQ(JoinEditParts(parts), broken.toStdString());
  fEdit->selectAll();
  Paint();
  qel::testing::SaveScreenshot(fWindow, "custom_style_edit_control_characters");
  EXPECT_FALSE(fEdit->OverlayRects().empty());
  // Positions count UTF-16 units: the text has 17, two of them for the valid pair.
  EXPECT_EQ(fEdit->CharIndexFromX(fEdit->width() - 3), broken.size());
}

TEST_F(CustomStyleEditTest, AMappingThatDoesNotJoinToTheTextOrFailsLeavesThePaintingToQt) {
  fEdit->setText("name:foo");
  fEdit->setFocus();
  fEdit->selectAll();
  // For "name:foo" the first mapping yields "ame:foo", the second "name:foox", and the third
  // throws. Each must be noticed, as styled parts that differ from the text would put caret and
  // clicks in the wrong place.
  const std::vector<TStringCustomStyleMappingFunction> mappings = {
      [](const std::string& text) { return std::vector<TStyledTextPart>{{text.substr(1), {}}}; },
      [](const std::string& text) { return std::vector<TStyledTextPart>{{text, {}}, {"x", {}}}; },
      [](const std::string&) -> std::vector<TStyledTextPart> { throw std::runtime_error("mapping failed"); },
  };
  for (const auto& mapping : mappings) {
    fEdit->SetCustomStyleMapping(mapping);
    Paint();
    EXPECT_TRUE(fEdit->OverlayRects().empty());
    EXPECT_TRUE(fEdit->CaretRect().isNull());
    // Hit testing and clicks must go on working without usable parts; 8 is the length of the text.
    EXPECT_EQ(fEdit->CharIndexFromX(fEdit->width() - 3), 8);
    Click(fEdit->width() - 3.0);
    EXPECT_EQ(fEdit->cursorPosition(), 8);
  }
}

TEST_F(CustomStyleEditTest, TheTextHintShowsGreyWhileUnfocusedOrWhenAskedForWhileFocused) {
  // Declared in the test, so it is destroyed before the fixture's window and takes itself out of
  // it; the window never deletes it.
  QLineEdit other;
  fWindow.layout()->addWidget(&other);
  // The window is already visible, and a widget must be shown before it can take the focus.
  other.show();
  fEdit->setPlaceholderText("Search");
  const QColor grey(128, 128, 128);
  other.setFocus();
  EXPECT_GT(CountEditPixels(Paint(), fEdit->rect(), grey), 5);
  qel::testing::SaveScreenshot(fWindow, "custom_style_edit_hint");

  fEdit->setFocus();
  ASSERT_TRUE(fEdit->hasFocus());
  // By default the focus hides the hint, leaving only the caret at the rest position.
  EXPECT_EQ(CountEditPixels(Paint(), fEdit->rect(), grey), 0);
  EXPECT_NEAR(fEdit->CaretRect().left(), fEdit->ContentsRect().left() + kCustomStyleRestOffset, 1);
  fEdit->SetTextHintShowFocused(true);
  EXPECT_GT(CountEditPixels(Paint(), fEdit->rect(), grey), 5);
}

TEST_F(CustomStyleEditTest, FocusByTabOrByAClickSelectsAllAndTheContextMenuReportsItsClose) {
  QLineEdit other;
  fWindow.layout()->addWidget(&other);
  other.show();
  fEdit->setText("name:foo");

  other.setFocus();
  fEdit->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(fEdit->selectedText(), "name:foo");

  other.setFocus();
  fEdit->setFocus(Qt::MouseFocusReason);
  // The click that comes with the mouse focus must select everything rather than place the caret;
  // only the next one acts as a normal click.
  Click(XOfPosition(fEdit->text(), 2));
  EXPECT_EQ(fEdit->selectedText(), "name:foo");
  Click(XOfPosition(fEdit->text(), 2));
  EXPECT_FALSE(fEdit->hasSelectedText());

  fEdit->SetAutoSelect(false);
  other.setFocus();
  fEdit->setFocus(Qt::MouseFocusReason);
  // The same steps as before, now without the selection, since the option is off.
  Click(XOfPosition(fEdit->text(), 2));
  EXPECT_FALSE(fEdit->hasSelectedText());

  int closes = 0;
  fEdit->SetOnPopupClose([&](TQelCustomStyleEdit& sender) {
    EXPECT_EQ(&sender, fEdit);
    ++closes;
  });
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), fEdit->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(fEdit, &menuEvent);
  // The event returns with the menu still open, as a child of the edit, so the test can find it
  // and close it itself.
  QMenu* const menu = fEdit->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(closes, 0);
  menu->close();
  // Lets a close that is reported through the event queue arrive before the count is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace qel
