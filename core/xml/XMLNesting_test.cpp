/*
 * Checks that cutting a document at a depth and removing a subtree leave exactly the expected XML.
 * A table of small documents covers the rules of the cut, and a very long chain covers both
 * functions at a depth where recursion could exhaust the stack.
 */
#include "core/xml/XMLNesting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>

namespace qel {
namespace {

std::string Chain(std::size_t depth) {
  std::string text;
  // Each level takes seven characters, three for "<a>" and four for "</a>".
  text.reserve(depth * 7);
  for (std::size_t i = 0; i < depth; ++i) text += "<a>";
  for (std::size_t i = 0; i < depth; ++i) text += "</a>";
  return text;
}

std::string RawXml(const pugi::xml_document& document) {
  std::ostringstream text;
  // Without indentation or declaration the text can be compared as one plain string.
  document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
  return text.str();
}

TEST(XMLNestingTest, DropsOnlyElementsBelowTheDepth) {
  struct Case {
    const char* name;
    std::string xml;
    std::size_t maxDepth;
    std::string kept;
    std::size_t dropped;
  };
  // In the chain case r is level 1, so a depth of 3 keeps two of the ten a elements and drops 8.
  const Case cases[] = {
      {"shallow document unchanged", "<r><a x=\"1\">t</a><b/></r>", 3, "<r><a x=\"1\">t</a><b/></r>", 0},
      {"a chain cut at the depth", "<r>" + Chain(10) + "</r>", 3, "<r><a><a/></a></r>", 8},
      {"text, comments and attributes at the last level stay",
       "<r><a k=\"v\">text<!--note--><b><c/></b>more</a></r>", 2, "<r><a k=\"v\">text<!--note-->more</a></r>", 2},
      {"every branch is cut", "<r><a><b><c/></b></a><a><b/></a><d/></r>", 2, "<r><a/><a/><d/></r>", 3},
      {"depth one keeps the root alone", "<r><a/><b><c/></b></r>", 1, "<r/>", 3},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    pugi::xml_document document;
    // The default parse flags discard comments, which would make the case that expects one kept
    // fail.
    ASSERT_TRUE(document.load_string(test.xml.c_str(), pugi::parse_default | pugi::parse_comments));
    EXPECT_EQ(DropElementsBelowDepth(document, test.maxDepth), test.dropped);
    EXPECT_EQ(RawXml(document), test.kept);
  }
}

// pugixml destroys a removed subtree recursively; a deep one must not take
// the stack with it, nor time.
TEST(XMLNestingTest, VeryDeepChainsGoWithoutRecursion) {
  constexpr std::size_t kDepth = 300000;
  const std::string xml = "<r><keep/>" + Chain(kDepth) + "</r>";
  {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(xml.data(), xml.size()));
    // Four levels hold r and three links of the chain; the rest are dropped.
    EXPECT_EQ(DropElementsBelowDepth(document, 4), kDepth - 3);
    EXPECT_EQ(RawXml(document), "<r><keep/><a><a><a/></a></a></r>");
  }
  // Loaded afresh, because the first document's chain has already been cut.
  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer(xml.data(), xml.size()));
  RemoveNodeTree(document.document_element().last_child());
  EXPECT_EQ(RawXml(document), "<r><keep/></r>");
}

}  // namespace
}  // namespace qel
