/*
 * Sends a small persistent object through the string functions of TXMLUtils and checks both the
 * shape of the XML and the values that come back. The second test gives the same reader a fragment
 * with one element, to show that a property without an element keeps the value the object already
 * had.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/xml/RTTIUtils.h"
#include "core/xml/XMLUtils.h"

namespace qel {
namespace {

class TPatternSample : public TPersistent {
  QEL_PERSISTENT_CLASS(TPatternSample, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TPatternSample>& table) {
    table.Add("Mask", &TPatternSample::Mask);
    table.Add("Depth", &TPatternSample::Depth);
    table.Add("Enabled", &TPatternSample::Enabled);
  }
  std::string Mask = "*.txt";
  std::int32_t Depth = 3;
  bool Enabled = true;
};

TEST(XMLObjectsTest, ObjectToXMLStringAndBack) {
  auto written = New<TPatternSample>();
  written->Mask = "a < b & \"c\"";
  written->Depth = 7;
  written->Enabled = false;
  struct Case {
    bool lineBreak;
    bool useCDATA;
    bool hasCData;
    bool hasLineBreak;
  };
  // Row two gets a CDATA section for Mask; row three asks for line breaks as well and gets the
  // breaks but no CDATA.
  const Case cases[] = {{false, false, false, false}, {false, true, true, false}, {true, true, false, true}};
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.lineBreak << test.useCDATA);
    const std::string xml = TXMLUtils::GetXMLStringByObject(written, "Pattern", test.lineBreak, test.useCDATA);
    EXPECT_TRUE(xml.starts_with("<Pattern")) << xml;
    EXPECT_EQ(xml.find("<![CDATA[") != std::string::npos, test.hasCData) << xml;
    EXPECT_EQ(xml.find('\n') != std::string::npos, test.hasLineBreak) << xml;
    // A new object starts with Depth 3 and Enabled true, so 7 and false must come from the XML.
    auto read = New<TPatternSample>();
    TXMLUtils::GetObjectByXMLString(read, xml);
    EXPECT_EQ(read->Mask, written->Mask);
    EXPECT_EQ(read->Depth, 7);
    EXPECT_FALSE(read->Enabled);
  }
}

TEST(XMLObjectsTest, MissingElementsLeaveTheObject) {
  auto read = New<TPatternSample>();
  TXMLUtils::GetObjectByXMLString(read, "<Pattern><Depth>9</Depth></Pattern>");
  EXPECT_EQ(read->Depth, 9);
  EXPECT_EQ(read->Mask, "*.txt");
  EXPECT_TRUE(read->Enabled);
}

}  // namespace
}  // namespace qel
