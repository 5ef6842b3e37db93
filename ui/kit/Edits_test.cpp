/*
 * Feeds the edits key presses, clipboard data and drops, then compares their text, value and
 * linked box with what a user should see. Widgets are made afresh in each test, but the clipboard
 * and the application palette are shared. Typed input goes through the event handlers, while calls
 * to the inherited setText put text in directly, which lets a test start from text the filter
 * would refuse.
 */
#include "ui/kit/Edits.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>

#include "ui/kit/ComboBoxes.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

QStringList SizeEditUnits(const TSizeValueEdit& edit) {
  QStringList units;
  for (int i = 0; i < edit.ComboBox().count(); ++i) units << edit.ComboBox().itemText(i);
  return units;
}

TEST(SizeValueEdit, OffersTheUnitsBelowMaxAndShowsTheLargestUnitThatDividesTheValue) {
  TSizeValueEdit edit;
  EXPECT_EQ(SizeEditUnits(edit), QStringList({"Bytes", "KB", "MB", "GB"}));
  struct TCase {
    std::int64_t value;
    double number;
    const char* unit;
  };
  // 3072 is 3 * 1024 and shows as 3 KB; 3073 and 1536 leave a remainder, so they stay in Bytes.
  // Every unit divides 0, yet it is expected in Bytes.
  const TCase cases[] = {
      {1073741824, 1, "GB"}, {3072, 3, "KB"}, {3073, 3073, "Bytes"}, {1536, 1536, "Bytes"},
      {0, 0, "Bytes"},       {5 * 1048576LL, 5, "MB"},
      {5000000, 5000000, "Bytes"},  // above what can be typed, and kept
  };
  for (const TCase& test : cases) {
    edit.SetValue(test.value);
    EXPECT_EQ(edit.SpinEdit().Value(), test.number) << test.value;
    EXPECT_EQ(edit.ComboBox().currentText(), test.unit) << test.value;
    EXPECT_EQ(edit.Value(), test.value);
  }
  // A new Max rebuilds the unit list: 500 is below 1024, which leaves Bytes alone, and 2048 admits
  // KB but not MB.
  edit.SetMax(500);
  EXPECT_EQ(SizeEditUnits(edit), QStringList({"Bytes"}));
  edit.SetMax(0);
  EXPECT_EQ(SizeEditUnits(edit).size(), 4) << "Max 0 is no bound";
  edit.SetMax(2048);
  EXPECT_EQ(SizeEditUnits(edit), QStringList({"Bytes", "KB"}));
}

TEST(SizeValueEdit, MinZeroIsNoBoundAndOtherBoundsCorrectTheValue) {
  TSizeValueEdit edit;
  edit.SetMin(0);
  edit.SetValue(-5);
  EXPECT_EQ(edit.Value(), -5);
  // Raising Min corrects the value already held: -5 becomes 100 with no further SetValue.
  edit.SetMin(100);
  EXPECT_EQ(edit.Value(), 100);
  edit.SetMax(2000);
  // Brings the unit to KB, so the 7 set next stands for 7 * 1024 = 7168 bytes.
  edit.SetValue(2048);
  edit.SpinEdit().SetValue(7);  // 7 KB over 2000 bytes: corrected
  EXPECT_EQ(edit.Value(), 2000);
}

TEST(SizeValueEdit, TypingOrPickingAUnitTicksTheLinkedBox) {
  QWidget form;
  auto* box = new QCheckBox("Minimum size", &form);
  auto* edit = new TSizeValueEdit(&form);
  edit->move(0, 30);
  edit->resize(200, 26);
  edit->SetCheckBox(box);
  form.show();
  // Qt emits clicked for a click but not for setChecked, so this counts only ticks made by way of
  // a click. Two digits are typed and one click is expected: a second would untick the box again.
  int clicks = 0;
  QObject::connect(box, &QCheckBox::clicked, [&] { ++clicks; });
  EXPECT_NE(edit->SpinEdit().palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base))
      << "unchecked, the value looks disabled";
  edit->SpinEdit().setFocus();
  QTest::keyClicks(&edit->SpinEdit(), "12");
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(clicks, 1) << "the box's own click handlers ran once";
  EXPECT_EQ(edit->SpinEdit().palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));

  box->setChecked(false);
  // Choosing an entry in code does not emit activated, so the signal is raised by hand to stand
  // for the user's pick.
  emit edit->ComboBox().activated(1);
  EXPECT_TRUE(box->isChecked());
  box->setChecked(false);
  box->setEnabled(false);
  QTest::keyClicks(&edit->SpinEdit(), "3");
  EXPECT_FALSE(box->isChecked()) << "a disabled box is left alone";
}

TEST(QelSpinEditEx, ReadsLargeWholeNumbersExactlyAndCorrectsAboveMax) {
  TQelSpinEditEx spin;
  spin.show();
  spin.setFocus();
  QTest::keyClicks(&spin, "5000000000");
  EXPECT_EQ(spin.Int64Value(), 5000000000);
  // This is 2^63 - 1, which a double would round to 2^63; the exact result shows that the text is
  // read as an integer.
  spin.Edit()->setText("9223372036854775807");
  EXPECT_EQ(spin.Int64Value(), INT64_MAX);
  spin.Edit()->setText("12x");
  EXPECT_EQ(spin.Int64Value(), std::nullopt);

  spin.SetMaxValue(50);
  spin.Edit()->clear();
  // Max acts while typing: 7 is within 50 and stays, then 75 is cut to 50 in both value and text.
  QTest::keyClicks(&spin, "75");
  EXPECT_EQ(spin.Value(), 50);
  EXPECT_EQ(spin.text(), "50");
  spin.SetMinValue(10);
  spin.Edit()->clear();
  QTest::keyClicks(&spin, "1");
  EXPECT_EQ(spin.Value(), 1) << "a value below Min may be on its way to a larger one";
  // Return ends the input, and only then is 1 raised to Min.
  QTest::keyClick(&spin, Qt::Key_Return);
  EXPECT_EQ(spin.Value(), 10);
}

TEST(QelMeasureEdit, KeepsTenthsOfMillimetres) {
  // The unit is passed in so that the result does not depend on the locale of the machine. One
  // inch is 25.4 mm, hence 254 tenths; below, 250 tenths give 25 mm.
  TQelMeasureEdit inches(nullptr, false);
  inches.SetValue(1.0);
  EXPECT_EQ(inches.Decimal(), 2);
  EXPECT_DOUBLE_EQ(inches.InternalValue(), 254);
  TQelMeasureEdit metric(nullptr, true);
  metric.SetInternalValue(250);
  EXPECT_EQ(metric.Decimal(), 0);
  EXPECT_DOUBLE_EQ(metric.Value(), 25);
}

TEST(QelEdit, SelectsTheNameWithoutItsExtension) {
  // The last dot decides, so archive.tar.gz loses only .gz. A dot in first place starts no
  // extension, and a trailing dot is left out of the selection even with nothing after it.
  const std::pair<const char*, const char*> cases[] = {
      {"archive.tar.gz", "archive.tar"}, {"report.txt", "report"}, {"a.b.c", "a.b"},
      {".profile", ".profile"},          {"README", "README"},      {"x.", "x"},
  };
  TQELEdit edit;
  for (const auto& [name, selected] : cases) {
    edit.setText(name);
    TQELEdit::SelectAllWithoutExtension(edit);
    EXPECT_EQ(edit.selectedText(), selected) << name;
  }
}

TEST(QelEdit, FiltersTypedTextAndTextSetInCode) {
  TQELEdit edit;
  edit.SetValidChars("abcdefghijklmnopqrstuvwxyz_ ");
  edit.CharacterReplacementMap().insert(' ', "_");
  edit.show();
  // The space is replaced by an underscore, while the slash and the 1 are dropped.
  QTest::keyClicks(&edit, "a b/c1");
  EXPECT_EQ(edit.text(), "a_bc");
  // Editing keys must get past the filter although they are not among the valid characters.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "a_b");
  edit.SetText("x y!z");
  EXPECT_EQ(edit.text(), "x_yz");
}

TEST(QelEdit, PasteInsertsTheFilteredTextAndLeavesTheClipboardAlone) {
  QClipboard* const clipboard = QGuiApplication::clipboard();
  auto* data = new QMimeData;
  data->setText("a/b");
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::green);
  data->setImageData(image);
  // The clipboard takes ownership of data here. The watch is connected afterwards so that this
  // write is not counted.
  clipboard->setMimeData(data);
  int writes = 0;
  const QMetaObject::Connection watch = QObject::connect(clipboard, &QClipboard::dataChanged, [&] { ++writes; });

  TQELEdit edit;
  edit.SetValidChars("ab");
  // Brackets are not valid characters; they must survive, since only the pasted part is filtered.
  edit.setText("[]");
  edit.setCursorPosition(1);
  edit.show();
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), "[ab]");
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(clipboard->text(), "a/b");
  EXPECT_TRUE(clipboard->mimeData()->hasImage()) << "the image on the clipboard survives the paste";
  // The clipboard outlives the test, and the lambda refers to a local counter.
  QObject::disconnect(watch);
}

TEST(QelEdit, DroppedTextIsFilteredToo) {
  TQELEdit edit;
  edit.SetValidChars("ab");
  edit.resize(120, 24);
  edit.show();
  QMimeData data;
  data.setText("a/b");
  // Enter and move precede the drop as in a real drag. The events keep only a pointer to data,
  // which must outlive them.
  QDragEnterEvent enter(QPoint(5, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &enter);
  QDragMoveEvent move(QPoint(5, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &move);
  QDropEvent drop(QPointF(5, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &drop);
  EXPECT_EQ(edit.text(), "ab");
}

}  // namespace
}  // namespace qel
