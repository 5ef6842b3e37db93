/*
 * Runs AddRecentDocument against a bookmark file in a temporary folder and reads the result back
 * with pugixml, so the checks are on the XML on disk. Fixed use times make the stamps predictable:
 * 1800000000 is 2027-01-15T08:00:00Z, and later adds lie whole minutes after it. The cases go from
 * a new file through repeated adds to damaged and unwritable targets, where false must come back.
 * The last one installs the handler and lets TRecentlyUsedPaths trigger the add.
 */
#include "shell/RecentDocuments.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/logging/LoggingTesting.h"
#include "core/threading/QuietEnvironment.h"
#include "core/xml/RecentlyUsedPaths.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

std::string RecentDocsTestRead(const std::string& file) {
  // Binary mode keeps the bytes as they are, so the comparison with the damaged content is exact.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecentDocumentsTest : public ::testing::Test {
 protected:
  TRecentDocumentEntry Entry(const std::string& file, std::time_t time) const {
    return {file, "text/plain", "Tolvane", "'tolvane %u'", time};
  }

  testing::TTemporaryFolder fRoot;
  // Built from fRoot, so it has to be declared after it: members are initialised in order of
  // declaration. The data folder is not made here, which leaves creating it to the first add.
  const std::string fBookmarks = fRoot / "data/recently-used.xbel";
};

TEST_F(RecentDocumentsTest, NewFileHoldsOneEncodedBookmarkAndParses) {
  // A blank and non-ASCII letters must reach the file percent-encoded.
  const std::string document = fRoot.WriteFile("a b\xC3\xA4.txt", "x");
  ASSERT_TRUE(AddRecentDocument(fBookmarks, Entry(document, 1'800'000'000)));

  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_file(fBookmarks.c_str()));
  const pugi::xml_node root = parsed.document_element();
  EXPECT_STREQ(root.name(), "xbel");
  EXPECT_STREQ(root.attribute("version").value(), "1.0");
  EXPECT_STREQ(root.attribute("xmlns:bookmark").value(), "http://www.freedesktop.org/standards/desktop-bookmarks");
  EXPECT_STREQ(root.attribute("xmlns:mime").value(), "http://www.freedesktop.org/standards/shared-mime-info");
  const auto bookmarks = root.children("bookmark");
  ASSERT_EQ(std::distance(bookmarks.begin(), bookmarks.end()), 1);
  const pugi::xml_node bookmark = root.child("bookmark");
  // The blank becomes %20 and the two UTF-8 bytes of the letter become %C3 and %A4, one escape for
  // a byte, while the slashes stay.
  EXPECT_EQ(std::string(bookmark.attribute("href").value()), "file://" + fRoot.Path() + "/a%20b%C3%A4.txt");
  for (const char* stamp : {"added", "modified", "visited"})
    EXPECT_STREQ(bookmark.attribute(stamp).value(), "2027-01-15T08:00:00.000000Z") << stamp;
  const pugi::xml_node metadata = bookmark.child("info").child("metadata");
  EXPECT_STREQ(metadata.attribute("owner").value(), "http://freedesktop.org");
  EXPECT_STREQ(metadata.child("mime:mime-type").attribute("type").value(), "text/plain");
  const pugi::xml_node application = metadata.child("bookmark:applications").child("bookmark:application");
  EXPECT_STREQ(application.attribute("name").value(), "Tolvane");
  EXPECT_STREQ(application.attribute("exec").value(), "'tolvane %u'");
  EXPECT_STREQ(application.attribute("count").value(), "1");
  // Nothing is left beside the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fRoot / "data"), {}), 1);
}

TEST_F(RecentDocumentsTest, SecondAddUpdatesTheBookmarkAndKeepsOthers) {
  const std::string first = fRoot.WriteFile("first.txt", "x");
  const std::string second = fRoot.WriteFile("second.txt", "x");
  ASSERT_TRUE(AddRecentDocument(fBookmarks, Entry(first, 1'800'000'000)));
  ASSERT_TRUE(AddRecentDocument(fBookmarks, Entry(second, 1'800'000'000)));
  ASSERT_TRUE(AddRecentDocument(fBookmarks, Entry(first, 1'800'000'060)));
  // Another program's use of the same file counts apart.
  TRecentDocumentEntry other = Entry(first, 1'800'000'120);
  other.Application = "Other";
  ASSERT_TRUE(AddRecentDocument(fBookmarks, other));

  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_file(fBookmarks.c_str()));
  std::vector<std::string> hrefs;
  for (const pugi::xml_node bookmark : parsed.document_element().children("bookmark"))
    hrefs.emplace_back(bookmark.attribute("href").value());
  // Four adds leave two bookmarks in their first order: an update changes the bookmark in place
  // and does not move it.
  EXPECT_EQ(hrefs, (std::vector<std::string>{"file://" + first, "file://" + second}));

  const pugi::xml_node bookmark = parsed.document_element().child("bookmark");
  EXPECT_STREQ(bookmark.attribute("added").value(), "2027-01-15T08:00:00.000000Z");
  // The bookmark's own stamp follows the latest use by whichever application, here Other at 120
  // seconds, so 08:02. Tolvane's entry below stays at 08:01, its second use, with a count of 2.
  EXPECT_STREQ(bookmark.attribute("modified").value(), "2027-01-15T08:02:00.000000Z");
  EXPECT_STREQ(bookmark.attribute("visited").value(), "2027-01-15T08:02:00.000000Z");
  const pugi::xml_node applications = bookmark.child("info").child("metadata").child("bookmark:applications");
  const pugi::xml_node ours = applications.find_child_by_attribute("bookmark:application", "name", "Tolvane");
  EXPECT_STREQ(ours.attribute("count").value(), "2");
  EXPECT_STREQ(ours.attribute("modified").value(), "2027-01-15T08:01:00.000000Z");
  const pugi::xml_node theirs = applications.find_child_by_attribute("bookmark:application", "name", "Other");
  EXPECT_STREQ(theirs.attribute("count").value(), "1");
}

TEST_F(RecentDocumentsTest, DamagedFileIsLeftAloneAndLogged) {
  const std::string document = fRoot.WriteFile("doc.txt", "x");
  std::filesystem::create_directories(fRoot / "data");
  // The first text leaves its elements open and fails to parse; the second parses but has the
  // wrong root, so it reaches the other check.
  for (const std::string damaged : {"<xbel version=\"1.0\"><bookmark href=\"file:///a\">", "<html/>", "\xFF\xFE garbage"}) {
    SCOPED_TRACE(damaged);
    fRoot.WriteFile("data/recently-used.xbel", damaged);
    // A new capture for each turn keeps a message of the previous text from satisfying the search.
    const testing::TCapturedDebugLog log;
    EXPECT_FALSE(AddRecentDocument(fBookmarks, Entry(document, 1'800'000'000)));
    EXPECT_EQ(RecentDocsTestRead(fBookmarks), damaged);
    const auto messages = log.Messages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const std::string& line) { return line.find("left unchanged") != std::string::npos; }));
  }
}

TEST_F(RecentDocumentsTest, UnwritableFolderGivesFalseNotAnException) {
  const std::string document = fRoot.WriteFile("doc.txt", "x");
  // A plain file in the folder's place makes creating the folder fail for every user, whereas
  // removed write permission would not stop root.
  fRoot.WriteFile("blocker", "a file where the folder should be");
  EXPECT_FALSE(AddRecentDocument(fRoot / "blocker/recently-used.xbel", Entry(document, 1'800'000'000)));
}

TEST_F(RecentDocumentsTest, InstalledHandlerWritesTheUsersFileForAddedPaths) {
  const testing::TQuietScopedEnvironment dataHome("XDG_DATA_HOME", fRoot / "data");
  const std::string document = fRoot.WriteFile("notes.txt", "x");
  InstallRecentDocumentHandler();
  TRecentlyUsedPaths paths(10);
  paths.Add(document);
  paths.Add(fRoot / "missing.txt");
  // The handler is held for the whole class, not by paths, so it is taken out again for later
  // tests. That happens before the first ASSERT, which could end the test early.
  TRecentlyUsedPaths::SetRecentDocumentHandler({});

  ASSERT_EQ(RecentDocumentsFile(), fBookmarks);
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_file(fBookmarks.c_str()));
  // missing.txt was added to the paths too, but does not exist, so one bookmark is expected.
  const auto bookmarks = parsed.document_element().children("bookmark");
  ASSERT_EQ(std::distance(bookmarks.begin(), bookmarks.end()), 1);
  EXPECT_EQ(std::string(parsed.document_element().child("bookmark").attribute("href").value()),
            "file://" + document);
  EXPECT_STREQ(
      parsed.document_element().child("bookmark").child("info").child("metadata").child("mime:mime-type").attribute(
          "type").value(),
      "text/plain");
}

}  // namespace
}  // namespace qel
