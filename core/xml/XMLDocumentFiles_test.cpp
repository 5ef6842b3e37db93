/*
 * Runs the XML file functions on real files in temporary folders and checks what is on disk
 * afterwards. The tests cover saving into folders that do not exist yet, moving unreadable files
 * aside, reading missing, empty and broken files, and replacing one element's text. Where the
 * exact text matters, files are compared as raw content and not as parsed documents, so that a
 * lost blank or line break shows.
 */
#include "core/xml/XMLDocumentFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/files/File.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

std::string ReadText(const std::string& path) {
  const TBytes bytes = TFile::ReadAllBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Looks for the fixed middle part of the name, since the time stamp after it cannot be foreseen.
// Subfolders are not searched.
int CountCorruptCopies(const testing::TTemporaryFolder& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) ++count;
  return count;
}

TEST(XMLDocumentFilesTest, WriteCreatesMissingFoldersAndReadsBack) {
  const testing::TTemporaryFolder folder;
  pugi::xml_document document;
  document.append_child("Root").append_child("Name").text() = "a & b";
  // Neither "one" nor "two" exists yet, so the save has to create both levels.
  const std::string file = folder / "one/two/doc.xml";
  EXPECT_FALSE(WriteXMLDocumentToFile(nullptr, file));
  EXPECT_FALSE(WriteXMLDocumentToFile(&document, ""));
  ASSERT_TRUE(WriteXMLDocumentToFile(&document, file));
  // A second, independent parser judges the file. The command also fails where xmllint is not
  // installed, and the test with it.
  EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>/dev/null").c_str()), 0);
  const auto read = ReadXMLDocumentFromFile(file, true);
  ASSERT_TRUE(read);
  EXPECT_STREQ(read->child("Root").child("Name").text().get(), "a & b");
}

TEST(XMLDocumentFilesTest, WriteKeepsAnUnreadableFileAside) {
  const testing::TTemporaryFolder folder;
  // The element is never closed, so the file holds something but does not parse, which is what
  // makes the save move it aside.
  const std::string file = folder.WriteFile("doc.xml", "<broken>");
  pugi::xml_document document;
  document.append_child("Root");
  ASSERT_TRUE(WriteXMLDocumentToFile(&document, file));
  EXPECT_EQ(CountCorruptCopies(folder), 1);
  ASSERT_TRUE(ReadXMLDocumentFromFile(file, true));
  // A readable file is simply replaced.
  ASSERT_TRUE(WriteXMLDocumentToFile(&document, file));
  EXPECT_EQ(CountCorruptCopies(folder), 1);
  // A second unreadable file (within the same second, as a rule) gets a copy of its own.
  folder.WriteFile("doc.xml", "<broken again>");
  ASSERT_TRUE(WriteXMLDocumentToFile(&document, file));
  EXPECT_EQ(CountCorruptCopies(folder), 2);
  // A set, because the order of directory entries is not defined. Finding both texts proves that
  // the second copy did not replace the first.
  std::set<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
      kept.insert(ReadText(entry.path().string()));
  EXPECT_EQ(kept, (std::set<std::string>{"<broken>", "<broken again>"}));
}

TEST(XMLDocumentFilesTest, ReadCases) {
  const testing::TTemporaryFolder folder;
  const std::string missing = folder / "missing.xml";
  EXPECT_EQ(ReadXMLDocumentFromFile(missing, true), nullptr);
  const auto fromMissing = ReadXMLDocumentFromFile(missing, false);
  ASSERT_TRUE(fromMissing);
  const auto fromEmpty = ReadXMLDocumentFromFile(folder.WriteFile("empty.xml", ""), true);
  ASSERT_TRUE(fromEmpty);
  const pugi::xml_node declaration = fromEmpty->first_child();
  EXPECT_EQ(declaration.type(), pugi::node_declaration);
  EXPECT_STREQ(declaration.attribute("version").value(), "1.0");
  EXPECT_STREQ(declaration.attribute("encoding").value(), "UTF-8");
  EXPECT_STREQ(declaration.attribute("standalone").value(), "no");
  // The declaration is a node but not an element, so the document has a child and still no root
  // element.
  EXPECT_FALSE(fromEmpty->document_element());
  EXPECT_EQ(ReadXMLDocumentFromFile(folder.WriteFile("bad.xml", "<a><b></a>"), true), nullptr);
}

TEST(XMLDocumentFilesTest, ReplaceTagContentTable) {
  const std::string unchanged =
      "<?xml version=\"1.0\"?><Root>\n  <A>old</A>\n  <B><C>deep</C><x.y>dot</x.y></B>\n</Root>";
  // The text inside the root element is written back as it was.
  struct Case {
    const char* tag;
    bool replaced;
    const char* expected;
  };
  // The first row shows that the whole content gives way when the path names Root itself, child
  // elements and blanks included. Rows that must fail carry no expected text.
  const Case cases[] = {
      {"Root", true, "<?xml version=\"1.0\"?><Root>new</Root>"},
      {"Root.A", true, "<?xml version=\"1.0\"?><Root>\n  <A>new</A>\n  <B><C>deep</C><x.y>dot</x.y></B>\n</Root>"},
      {"Root.B.C", true,
       "<?xml version=\"1.0\"?><Root>\n  <A>old</A>\n  <B><C>new</C><x.y>dot</x.y></B>\n</Root>"},
      {"Root.B.\"x.y\"", true,
       "<?xml version=\"1.0\"?><Root>\n  <A>old</A>\n  <B><C>deep</C><x.y>new</x.y></B>\n</Root>"},
      {"A", false, nullptr},        // only top-level nodes without a path
      {"root.A", false, nullptr},   // names compare exactly
      {"Root.B.D", false, nullptr},
      {"", false, nullptr},
  };
  const testing::TTemporaryFolder folder;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.tag);
    // Written anew for each row, so that no row starts from the replacement made by the one
    // before.
    const std::string file = folder.WriteFile("doc.xml", unchanged);
    EXPECT_EQ(ReplaceTagContent(file, test.tag, "new"), test.replaced);
    // The condition also keeps the null of the failing rows from reaching std::string; those rows
    // must leave the file as it was.
    EXPECT_EQ(ReadText(file), test.replaced ? std::string(test.expected) : unchanged);
  }
}

TEST(XMLDocumentFilesTest, ReplaceTagContentLeavesUnreadableAndMissingFilesAlone) {
  const testing::TTemporaryFolder folder;
  // Root is not closed. The element A is complete and could be found in a partly read tree, so
  // this shows that the failed parse alone stops the replacement.
  const std::string file = folder.WriteFile("bad.xml", "<Root><A>x</A>");
  EXPECT_FALSE(ReplaceTagContent(file, "Root.A", "new"));
  EXPECT_EQ(ReadText(file), "<Root><A>x</A>");
  EXPECT_FALSE(ReplaceTagContent(folder / "missing.xml", "Root", "new"));
  // A failed replacement must not create the file either.
  EXPECT_FALSE(TFile::Exists(folder / "missing.xml"));
}

}  // namespace
}  // namespace qel
