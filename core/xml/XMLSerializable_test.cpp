/*
 * Checks the attribute lookup on its own against a table of names, then through an object that
 * goes out to a file and back. The round trip writes with TXMLFileStream, loads the result with
 * pugixml and hands the found element to ReadFromXML.
 */
#include "core/xml/XMLSerializable.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/xml/XMLFileStream.h"
#include "core/xml/XMLUtils.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// Reads two attributes but writes only Name, so a round trip covers both a stored value and a
// default.
class TSizeRange : public IXMLSerializable {
 public:
  void ReadFromXML(pugi::xml_node element) override {
    Name = GetValueFromAttributeByQName(element, "Name", "unnamed");
    Unit = GetValueFromAttributeByQName(element, "Unit", "KB");
  }
  void WriteToXML(TXMLFileStream& xmlStream, std::string_view name) override {
    TXMLAttributes attributes;
    attributes.AddAttribute("Name", Name);
    xmlStream.AddElement(name, &attributes);
  }

  std::string Name;
  std::string Unit;
};

TEST(XMLSerializableTest, AttributeByQualifiedNameTable) {
  pugi::xml_document document;
  const char* const xml = R"(<e xmlns:p="urn:x" Name="plain" p:Name="prefixed" Empty=""/>)";
  ASSERT_TRUE(document.load_string(xml, kXmlParseOptions));
  const pugi::xml_node element = document.document_element();
  struct Case {
    pugi::xml_node node;
    const char* name;
    const char* expected;
  };
  // Differing case and a null node both give the default, while an attribute that is present but
  // empty gives its empty value.
  const Case cases[] = {
      {element, "Name", "plain"},      {element, "p:Name", "prefixed"}, {element, "name", "default"},
      {element, "Missing", "default"}, {element, "Empty", ""},          {pugi::xml_node(), "Name", "default"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(GetValueFromAttributeByQName(test.node, test.name, "default"), test.expected);
  }
}

TEST(XMLSerializableTest, ObjectWrittenWithTheStreamReadsItselfBack) {
  const testing::TTemporaryFolder folder;
  const std::string file = folder / "sizes.xml";
  TSizeRange written;
  // Quotes, an ampersand and angle brackets must survive being written as an attribute value and
  // parsed again.
  written.Name = "Big \"files\" & <more>";
  {
    // The stream lives in its own block, so it is destroyed before the file is loaded below.
    TXMLFileStream stream(file, false);
    stream.StartDocument();
    stream.StartElement("Sizes");
    IXMLSerializable& serializable = written;
    serializable.WriteToXML(stream, "Size");
    stream.EndElement("Sizes");
    stream.EndDocument();
  }
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(file.c_str(), kXmlParseOptions));
  TSizeRange read;
  read.ReadFromXML(document.child("Sizes").child("Size"));
  EXPECT_EQ(read.Name, written.Name);
  // Unit was never written, so it comes from the default in ReadFromXML and not from the written
  // object, whose Unit is empty.
  EXPECT_EQ(read.Unit, "KB");
}

}  // namespace
}  // namespace qel
