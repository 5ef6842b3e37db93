/*
 * Checks how objects and string lists are laid out in a DOM element and how they are read back,
 * using a small persistent class with a list, a collection, an enum and a flag. The round trip
 * also inspects the elements themselves, because a reader and writer that changed together would
 * still agree with each other. Further cases start from handwritten XML to cover gaps, missing
 * elements and the older list name.
 */
#include "core/xml/XMLDomObjects.h"

#include <gtest/gtest.h>

#include "core/xml/PersistentCollection.h"
#include "core/xml/XMLUtils.h"

namespace qel {
namespace {

// The values are stored by ordinal: dsStar is the third and is expected as "2" below, so
// reordering them changes the stored form.
QEL_ENUM(TDomShape, dsRound, dsSquare, dsStar);

class TDomItem : public TPersistent {
  QEL_PERSISTENT_CLASS(TDomItem, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TDomItem>& table) { table.Add("Caption", &TDomItem::Caption); }
  std::string Caption;
};
// Registered so that the class name in an item's "Type" attribute can lead back to the class.
// TDomSample does without, as the tests construct it themselves.
QEL_REGISTER_PERSISTENT_CLASS(TDomItem);

class TDomItems : public TPersistentCollectionOf<TDomItem> {
  QEL_PERSISTENT_CLASS(TDomItems, TPersistentCollection)
 public:
  static void DeclareProperties(TPropertyTable<TDomItems>&) {}
};

class TDomSample : public TPersistent {
  QEL_PERSISTENT_CLASS(TDomSample, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TDomSample>& table) {
    table.Add("Lines", &TDomSample::Lines);
    table.Add("Items", &TDomSample::Items);
    table.Add("Shape", &TDomSample::Shape);
    table.Add("Visible", &TDomSample::Visible);
  }
  std::vector<std::string> Lines;
  // Created along with the sample, so a reader finds a collection to fill.
  std::shared_ptr<TDomItems> Items = New<TDomItems>();
  TDomShape Shape = TDomShape::dsRound;
  bool Visible = false;
};

std::shared_ptr<TDomItem> MakeItem(std::string caption) {
  auto item = New<TDomItem>();
  item->Caption = std::move(caption);
  return item;
}

TEST(XMLDomObjects, RoundTripKeepsListCollectionAndEnum) {
  const auto written = New<TDomSample>();
  written->Lines = {"first", "second"};
  written->Items->Add(MakeItem("one"));
  written->Items->Add(MakeItem("two"));
  // Both this value and Visible differ from those of a new sample; otherwise the comparison after
  // reading would pass even if nothing had been read.
  written->Shape = TDomShape::dsStar;
  written->Visible = true;

  pugi::xml_document document;
  const pugi::xml_node root = document.append_child("Root");
  WriteObject(written, root, "Settings\\Sample");

  const pugi::xml_node sample = root.child("Settings").child("Sample");
  ASSERT_TRUE(sample);
  EXPECT_STREQ(sample.attribute("Type").value(), "TDomSample");
  // Numbering starts at 0, so the second string is String1, just as the second item is
  // CollectionItem1.
  EXPECT_STREQ(sample.child("Lines").child("String1").text().get(), "second");
  EXPECT_STREQ(sample.child("Items").child("CollectionItem1").attribute("Type").value(), "TDomItem");
  EXPECT_STREQ(sample.child("Items").child("CollectionItem1").child("Caption").text().get(), "two");
  EXPECT_STREQ(sample.child("Shape").text().get(), "2");
  EXPECT_STREQ(sample.child("Visible").text().get(), "True");

  const auto read = New<TDomSample>();
  ASSERT_TRUE(ReadObject(read, root, "Settings\\Sample", true));
  EXPECT_EQ(read->Lines, written->Lines);
  ASSERT_EQ(read->Items->Count(), 2u);
  EXPECT_EQ(read->Items->At(0)->Caption, "one");
  EXPECT_EQ(read->Items->At(1)->Caption, "two");
  EXPECT_EQ(read->Shape, TDomShape::dsStar);
  EXPECT_TRUE(read->Visible);
}

TEST(XMLDomObjects, MissingElementsLeaveTheObjectAndReadingStopsAtAGap) {
  const auto document = TXMLUtils::GetXMLDocumentByXMLString(
      "<Sample><Items><CollectionItem0 Type=\"TDomItem\"><Caption>a</Caption></CollectionItem0>"
      "<CollectionItem2><Caption>c</Caption></CollectionItem2></Items></Sample>");
  const auto read = New<TDomSample>();
  // Neither value is the default of a new sample nor present in the document, so finding them
  // afterwards shows that reading left them alone.
  read->Shape = TDomShape::dsSquare;
  read->Lines = {"kept"};
  ASSERT_TRUE(ReadObject(read, document->document_element(), "", false));
  // CollectionItem0 is read, index 1 is missing, and so CollectionItem2 is never reached.
  ASSERT_EQ(read->Items->Count(), 1u);
  EXPECT_EQ(read->Items->At(0)->Caption, "a");
  EXPECT_EQ(read->Shape, TDomShape::dsSquare);
  EXPECT_EQ(read->Lines, std::vector<std::string>{"kept"});
  EXPECT_FALSE(ReadObject(read, document->document_element(), "Missing", false));
}

TEST(XMLDomObjects, ClearingReplacesTheCollectionItems) {
  pugi::xml_document document;
  const pugi::xml_node root = document.append_child("Root");
  const auto written = New<TDomSample>();
  written->Items->Add(MakeItem("new"));
  // With an empty prefix the object's properties go directly under Root.
  WriteObject(written, root, "");

  const auto read = New<TDomSample>();
  // Two items stand against one stored item, so a reader that merely overwrote by index would end
  // with two and fail the count.
  read->Items->Add(MakeItem("old"));
  read->Items->Add(MakeItem("older"));
  ASSERT_TRUE(ReadObject(read, root, "", true));
  ASSERT_EQ(read->Items->Count(), 1u);
  EXPECT_EQ(read->Items->At(0)->Caption, "new");
}

TEST(XMLDomObjects, StringListIsFoundUnderTheOlderElementName) {
  const auto document = TXMLUtils::GetXMLDocumentByXMLString(
      "<Root><TTntStringList><Item>x</Item><Other>y</Other><String7>z</String7></TTntStringList></Root>");
  std::vector<std::string> strings{"old"};
  ASSERT_TRUE(ReadObject(strings, document->document_element(), "Lines"));
  // "Item" and "String7" both count as strings and "Other" does not. The number in the name is not
  // used as a position, and the previous "old" is gone.
  EXPECT_EQ(strings, (std::vector<std::string>{"x", "z"}));
}

TEST(XMLDomObjects, StringListRoundTripPrefersItsOwnElement) {
  pugi::xml_document document;
  const pugi::xml_node root = document.append_child("Root");
  WriteObject(std::vector<std::string>{"a", "b"}, root, "Lines");
  // Puts an older-style list beside the current one, so that both elements exist and the reading
  // below has to choose.
  TQELXMLDomElement::WriteString("String0", TQELXMLDomElement::GetSubNode("TTntStringList", root, true), "stale",
                                 false);
  EXPECT_STREQ(root.child("Lines").child("String0").text().get(), "a");

  std::vector<std::string> strings;
  ASSERT_TRUE(ReadObject(strings, root, "Lines"));
  EXPECT_EQ(strings, (std::vector<std::string>{"a", "b"}));
  std::vector<std::string> untouched{"keep"};
  // Here neither element exists, so the call has to fail without clearing the list it was given.
  pugi::xml_document empty;
  EXPECT_FALSE(ReadObject(untouched, empty.append_child("Root"), "Lines"));
  EXPECT_EQ(untouched, std::vector<std::string>{"keep"});
}

TEST(XMLDomObjects, WritingWithoutAnElementIsRefused) {
  // A default-constructed xml_node is a null handle.
  EXPECT_THROW(WriteObject(New<TDomSample>(), pugi::xml_node{}, ""), EInvalidArgumentValue);
}

}  // namespace
}  // namespace qel
