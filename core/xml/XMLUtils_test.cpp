/*
 * Checks the exact texts that typed values take in XML and the way they read back through the
 * element helpers, the character filter and the streaming writer. The element tests build a small
 * document in memory, write or read one element under its root and compare the text. The stream
 * tests write to a temporary folder and compare the whole file byte for byte. Every test makes its
 * own documents and folders, but several reuse one variable or path on purpose, to show that a
 * later call replaces the earlier result.
 */
#include "core/xml/XMLUtils.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/xml/XMLFileStream.h"
#include "core/xml/XmlValueText.h"
#include "core/dates/FileTime.h"
#include "core/files/File.h"
#include "tests/PathsTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

pugi::xml_document Parse(std::string_view xml) {
  pugi::xml_document document;
  // EXPECT does not stop the test: a malformed text is reported here, and the caller still gets
  // whatever document came out.
  EXPECT_TRUE(document.load_buffer(xml.data(), xml.size(), kXmlParseOptions));
  return document;
}

TEST(XMLUtilsTest, SubNodeLookupIgnoresCaseAndEmptyNameIsTheNodeItself) {
  auto document = Parse("<r><Item>1</Item></r>");
  const pugi::xml_node root = document.document_element();
  EXPECT_EQ(TQELXMLDomElement::GetSubNode("", root, false), root);
  EXPECT_STREQ(TQELXMLDomElement::GetSubNode("ITEM", root, false).name(), "Item");
  EXPECT_FALSE(TQELXMLDomElement::GetSubNode("Other", root, false));
  // Appends the element that the next line finds as "other"; the lookup without creation has to
  // come before it.
  EXPECT_TRUE(TQELXMLDomElement::GetSubNode("Other", root, true));
  EXPECT_TRUE(TQELXMLDomElement::SubNodeExists("other", root));
}

TEST(XMLUtilsTest, FloatUsesAPointWhateverTheLocale) {
  pugi::xml_document document;
  const pugi::xml_node root = document.append_child("r");
  {
    const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
    TQELXMLDomElement::WriteFloat("F", root, 3.5);
    std::string text;
    TQELXMLDomElement::ReadString("F", root, text);
    EXPECT_EQ(text, "3.5");
    double value = 0;
    EXPECT_TRUE(TQELXMLDomElement::ReadFloat("F", root, value, 0));
    EXPECT_EQ(value, 3.5);
  }
  // Read again once the scoped settings are gone: a text written under one locale has to read the
  // same under another.
  double value = 0;
  EXPECT_TRUE(TQELXMLDomElement::ReadFloat("F", root, value, 0));
  EXPECT_EQ(value, 3.5);
}

TEST(XMLUtilsTest, ValueTexts) {
  EXPECT_TRUE(XmlTextToBool("tRUE"));
  EXPECT_FALSE(XmlTextToBool("0"));
  EXPECT_TRUE(XmlTextToBool("2"));
  EXPECT_THROW((void)XmlTextToBool("yes"), EConvertError);
  EXPECT_THROW((void)XmlTextToInt32("abc"), EConvertError);
  // 4294967296 is 2^32, which would wrap to 0 if the range were not checked.
  EXPECT_THROW((void)XmlTextToInt32("4294967296"), EConvertError);
  // Below the 32-bit minimum of -2147483648, so it passes only with a true 64-bit conversion.
  EXPECT_EQ(XmlTextToInt64("-9000000000"), -9000000000LL);
  EXPECT_EQ(FloatToXmlText(45000.5), "45000.5");
}

TEST(XMLUtilsTest, ReadStringsFromDelimitedTextOrItems) {
  std::vector<std::string> strings;
  auto delimited = Parse(R"(<r><DelimitedText>a;"b;c";d</DelimitedText></r>)");
  EXPECT_TRUE(TQELXMLDomElement::ReadStrings(strings, delimited.document_element()));
  EXPECT_EQ(strings, (std::vector<std::string>{"a", "b;c", "d"}));
  auto items = Parse("<r><String0>x</String0><Other>y</Other><Item>z</Item></r>");
  // The list still holds the three strings of the first call; getting just "x" and "z" shows that
  // it was cleared.
  EXPECT_TRUE(TQELXMLDomElement::ReadStrings(strings, items.document_element()));
  EXPECT_EQ(strings, (std::vector<std::string>{"x", "z"}));
  auto none = Parse("<r><Other>y</Other></r>");
  EXPECT_FALSE(TQELXMLDomElement::ReadStrings(strings, none.document_element()));
  EXPECT_TRUE(strings.empty());
}

TEST(XMLUtilsTest, CDataWrittenTwiceLeavesOneSection) {
  pugi::xml_document document;
  const pugi::xml_node root = document.append_child("r");
  TQELXMLDomElement::WriteString("S", root, "first", true);
  // Has to replace "first". A raw "]]>" would close a CDATA section early, so the reparse below
  // shows that the serialised form keeps the text whole.
  TQELXMLDomElement::WriteString("S", root, "a]]>b", true);
  std::string text;
  TQELXMLDomElement::ReadString("S", root, text);
  EXPECT_EQ(text, "a]]>b");
  const auto reparsed = TXMLUtils::GetXMLDocumentByXMLString(TQELXMLDomElement::GetNodeXML(root, false));
  // A text that does not parse gives an empty document, so the test ends here instead of reading
  // from a missing element.
  ASSERT_TRUE(reparsed->document_element());
  TQELXMLDomElement::ReadString("S", reparsed->document_element(), text);
  EXPECT_EQ(text, "a]]>b");
}

TEST(XMLUtilsTest, NumericCharacterReferences) {
  // Each letter is two bytes in UTF-8 but one UTF-16 unit, hence one reference each: 252 (U+00FC)
  // and 223 (U+00DF).
  EXPECT_EQ(TXMLUtils::ConvertToNumericCharacterReference("Grüße"), "Gr&#252;&#223;e");
}

TEST(XMLUtilsTest, FilterInvalidCharsDropsForbiddenCharactersOutsideCData) {
  // Inside CDATA even a forbidden character stays, and filtering resumes after "]]>". Permitted
  // references such as "&#x9;" are kept as written, not decoded.
  struct Case {
    std::string input, expected;
  } cases[] = {
      {"a\x01z", "az"},
      {"<![CDATA[a\x01z]]>b\x02", "<![CDATA[a\x01z]]>b"},
      {"&#x1;&#xD800;&#x10;&#x1A;&#x1f;&#x9;&#x41;", "&#x9;&#x41;"},
      {"x&#xFFFE;y", "xy"},
  };
  for (const auto& c : cases) EXPECT_EQ(TXMLUtils::FilterInvalidChars(c.input), c.expected) << c.input;
}

TEST(XMLUtilsTest, FileStreamOutputRules) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "sub/out.xml";
  struct Case {
    bool shortForm, indent;
    std::string expected;
  } cases[] = {
      {false, false, "<a></a>"},
      {true, false, "<a/>"},
      {false, true, "<a></a>\r\n"},
  };
  for (const auto& c : cases) {
    {
      // Each round reopens the same path with false, so the file has to start over or the earlier
      // output would still be there.
      TXMLFileStream stream(path, false);
      stream.IncludeProlog = false;
      stream.EmptyShortForm = c.shortForm;
      stream.Indent = c.indent;
      stream.StartDocument();
      stream.StartElement("a");
      stream.EndElement("a");
    }
    // Read only after the inner scope has destroyed the stream.
    const TBytes bytes = TFile::ReadAllBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\xEF\xBB\xBF" + c.expected);
  }
}

TEST(XMLUtilsTest, FileStreamAppendsWithoutSecondPrologAndEscapes) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "out.xml";
  {
    TXMLFileStream stream(path, true);
    stream.StartDocument();
    TXMLAttributes attributes;
    // The last three bytes are U+FFFF in UTF-8; like 0x01 it vanishes from the expected text,
    // while the markup characters are escaped.
    attributes.AddAttribute("v", "\"<&>\x01\xEF\xBF\xBF");
    stream.AddElement("e", "a<b&\x02", &attributes);
    // High word 1, low word 2147483648: with its top bit set, the low word would come out negative
    // if written as signed.
    stream.WriteFileTimeToXMLFile("t", TQelFileTime((std::uint64_t{1} << 32) | 0x80000000u));
  }
  {
    TXMLFileStream stream(path, true);
    stream.StartDocument();
    stream.AddElement("f");
  }
  const TBytes bytes = TFile::ReadAllBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text,
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
            "<e v=\"&quot;&lt;&amp;&gt;\">a&lt;b&amp;</e><t Low=\"2147483648\" High=\"1\"></t><f></f>");
}

}  // namespace
}  // namespace qel
