/*
 * Checks how colour lists wrap their indices and how lists and named colours pass through an XML
 * store held in memory. The storage tests compare both the text written and the values read back,
 * and feed in hand-written XML for input that the writers would not produce.
 */
#include "options/common/Colors.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/xml/XMLOptionsReaderWriter.h"

namespace qel {
namespace {

TEST(QelColorListTest, AnyIndexWrapsAroundTheColours) {
  TQelColorList list;
  list.Add(10);
  list.Add(20);
  list.Add(30);
  // Negative indices count by magnitude, not from the end: -1 gives position 1, colour 20. INT_MIN
  // has the magnitude 2147483648, and 2147483648 % 3 = 2, colour 30.
  const std::pair<int, TColor> cases[] = {{0, 10}, {2, 30}, {3, 10}, {7, 20}, {-1, 20}, {-5, 30}, {INT_MIN, 30}};
  for (const auto& [index, colour] : cases) EXPECT_EQ(list.Item(index), colour) << index;
}

TEST(QelColorListTest, EmptyListRaisesWithItsClassName) {
  TQelColorList list;
  try {
    (void)list.Item(0);
    FAIL() << "no exception";
  } catch (const EArgumentOutOfRangeException& error) {
    EXPECT_EQ(error.Message(), "TQelColorList is empty");
  }
}

// Stays below Count, so the wrapping of Item never repeats a colour here.
std::vector<TColor> ColoursOf(const TQelColorList& list) {
  std::vector<TColor> colours;
  for (int i = 0; i < list.Count(); ++i) colours.push_back(list.Item(i));
  return colours;
}

TEST(QelColorListTest, SetItemWrapsAroundAndAssignCopiesInOrder) {
  TQelColorList list;
  for (const TColor colour : {10, 20, 30}) list.Add(colour);
  // 4 % 3 = 1 replaces the 20, and -3 has the remainder 0 and replaces the 10.
  list.SetItem(4, 21);
  list.SetItem(-3, 11);
  EXPECT_EQ(ColoursOf(list), (std::vector<TColor>{11, 21, 30}));
  TQelColorList copy;
  // A colour already present shows that Assign replaces the content and does not append to it.
  copy.Add(99);
  copy.Assign(list);
  EXPECT_EQ(ColoursOf(copy), ColoursOf(list));
}

TEST(QelColorListTest, WrittenAsDecimalItemsAndReadBack) {
  const auto store = New<TXMLOptionsReaderWriter>();
  TQelColorList written;
  for (const TColor colour : {0x0000FF, clHighlight, 0}) written.Add(colour);
  written.WriteProperties(*store, "Charts\\Colors");
  written.WriteProperties(*store, "Charts\\Colors");  // the earlier items go
  EXPECT_EQ(store->GetXMLString(false, "Colors"),
            "<Colors Type=\"TQelColorList\"><Item>255</Item><Item>-16777203</Item><Item>0</Item></Colors>");

  TQelColorList read;
  // The 7 must be gone after reading, which shows that the old colours are cleared first.
  read.Add(7);
  ASSERT_TRUE(read.ReadProperties(*store, "Charts\\Colors"));
  EXPECT_EQ(ColoursOf(read), ColoursOf(written));

  // A missing section leaves the list as it was.
  EXPECT_FALSE(read.ReadProperties(*store, "Charts\\Missing"));
  EXPECT_EQ(ColoursOf(read), ColoursOf(written));
}

TEST(QelColorListTest, AnItemThatIsNoNumberRaisesAndKeepsWhatCameBefore) {
  const auto store = New<TXMLOptionsReaderWriter>();
  // Reading stops at "red": the 5 is already in the list and the 6 is never reached.
  store->Assign("<Root><Colors><Item>5</Item><Item>red</Item><Item>6</Item></Colors></Root>");
  TQelColorList list;
  EXPECT_THROW(list.ReadProperties(*store, "Colors"), EConvertError);
  EXPECT_EQ(ColoursOf(list), (std::vector<TColor>{5}));
}

TEST(CustomColorDictionaryTest, ColoursReadFromTheLow32BitsOfTheNumberStored) {
  const auto store = New<TXMLOptionsReaderWriter>();
  // The first value is the unsigned form of clHighlight. The entry with the value "x" is left out
  // without ending the reading of the others.
  store->Assign(
      "<Root><Slices><Item><Key>pdf</Key><Value>4278190093</Value></Item>"
      "<Item><Key>zip</Key><Value>255</Value></Item><Item><Key>bad</Key><Value>x</Value></Item></Slices></Root>");
  TCustomColorDictionary read;
  read.ReadProperties(*store, "Slices");
  ASSERT_EQ(read.Items().size(), 2U);
  EXPECT_EQ(read.Items().at("pdf"), clHighlight);
  EXPECT_EQ(read.Items().at("zip"), 255);

  const auto written = New<TXMLOptionsReaderWriter>();
  read.WriteProperties(*written, "Slices");
  TCustomColorDictionary back;
  back.ReadProperties(*written, "Slices");
  EXPECT_EQ(back.Items(), read.Items());
  // Written back, the same colour takes its signed form.
  EXPECT_NE(written->GetXMLString(false, "").find("<Value>-16777203</Value>"), std::string::npos)
      << written->GetXMLString(false, "");
}

}  // namespace
}  // namespace qel
