/*
 * Feeds hand-written multistatus documents to ParseWebDavMultiStatus and date texts to
 * ParseHttpDate, and compares names, sizes, times and the requested resource's kind with fixed
 * values. WebDavResponse makes one response element, WebDavDocument wraps the joined responses in
 * a root, and WebDavTestTime turns Unix seconds into the file times to expect. The tests need
 * neither a server nor files and share no state, so they can run in any order.
 */
#include "enumerators/WebDavListing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "platform/OsError.h"

namespace qel {
namespace {

// Unix seconds as a file time.
TQelFileTime WebDavTestTime(std::int64_t unixSeconds) {
  // A file time counts steps of 100 ns, 10,000,000 to the second, from the start of 1601; the
  // added constant is the start of 1970 on that scale. Unix second 0 therefore differs from the
  // file time 0 that stands for a missing date.
  return TQelFileTime::FromInt64(unixSeconds * 10'000'000 + 116444736000000000LL);
}

// Puts href and properties into the XML unchanged, so they must already be escaped and the
// properties must carry prefixes of their own. The prefix argument reaches only the elements
// written here and must be declared by an enclosing element.
std::string WebDavResponse(std::string_view href, std::string_view properties, std::string_view prefix = "D",
                           std::string_view status = "HTTP/1.1 200 OK") {
  const std::string p(prefix);
  // An empty prefix must drop the colon as well: "<response>" takes the default namespace, while
  // "<:response>" would be no valid name.
  const std::string open = p.empty() ? "<" : "<" + p + ":";
  const std::string close = p.empty() ? "</" : "</" + p + ":";
  return open + "response>" + open + "href>" + std::string(href) + close + "href>" + open + "propstat>" + open +
         "prop>" + std::string(properties) + close + "prop>" + open + "status>" + std::string(status) + close +
         "status>" + close + "propstat>" + close + "response>";
}

// The root element is written with the prefix D whatever the attributes say, so a caller that
// replaces the default attributes still has to declare D.
std::string WebDavDocument(std::string_view responses, std::string_view rootAttributes = "xmlns:D=\"DAV:\"") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><D:multistatus " + std::string(rootAttributes) + ">" +
         std::string(responses) + "</D:multistatus>";
}

TEST(ParseWebDavMultiStatus, ReadsTheChildrenOfTheFolder) {
  // Serves both the requested folder and a child folder. The 4096 is there to be ignored, since
  // folders are listed with size 0.
  const std::string folderProps =
      "<D:resourcetype><D:collection/></D:resourcetype><D:getcontentlength>4096</D:getcontentlength>";
  const std::string xml = WebDavDocument(
      WebDavResponse("/dav/docs/", folderProps) +
      WebDavResponse("/dav/docs/a%20b.txt",
                     "<D:resourcetype/><D:getcontentlength>1234</D:getcontentlength>"
                     "<D:getlastmodified>Thu, 02 Jan 2020 03:04:05 GMT</D:getlastmodified>"
                     "<D:creationdate>2019-12-31T23:00:00Z</D:creationdate>") +
      // An absolute URL as href, a folder that tells a size of its own.
      WebDavResponse("http://server:8080/dav/docs/sub%C3%A4/", folderProps) +
      // A property the server lacks sits in a propstat of its own.
      WebDavResponse("/dav/docs/empty", "<D:getcontentlength>99</D:getcontentlength>", "D",
                     "HTTP/1.1 404 Not Found"));
  // Four responses give three items: the first names the requested folder itself and only sets
  // RequestedIsFolder.
  const TWebDavListing listing = ParseWebDavMultiStatus(xml, "/dav/docs/");
  EXPECT_EQ(listing.RequestedIsFolder, true);
  ASSERT_EQ(listing.Items.size(), 3u);
  const auto& file = listing.Items[0];
  EXPECT_EQ(file.Name, "a b.txt");
  EXPECT_FALSE(file.IsFolder);
  EXPECT_EQ(file.Size, 1234);
  // 2020-01-02 03:04:05 UTC is 1577836800 for the start of 2020, plus 86400 for one day and 11045
  // for the time of day. The creation date below is one hour before that year began.
  EXPECT_EQ(file.LastChange, WebDavTestTime(1577934245));
  EXPECT_EQ(file.Creation, WebDavTestTime(1577833200));
  const auto& folder = listing.Items[1];
  // %C3%A4 decodes to the two UTF-8 bytes of one letter, and the slash that ends the href is not
  // part of the name.
  EXPECT_EQ(folder.Name, "sub\xC3\xA4");
  EXPECT_TRUE(folder.IsFolder);
  EXPECT_EQ(folder.Size, 0);
  EXPECT_EQ(folder.LastChange, TQelFileTime());
  const auto& bare = listing.Items[2];
  // The response still yields an item although its only propstat has status 404; the 99 in that
  // propstat must not become the size.
  EXPECT_EQ(bare.Name, "empty");
  EXPECT_EQ(bare.Size, 0);
}

TEST(ParseWebDavMultiStatus, ElementsCountByTheirNamespaceNotTheirPrefix) {
  // Without prefixes these properties belong to "DAV:" only under a default namespace, so just the
  // first case uses them.
  const std::string file = "<resourcetype/><getcontentlength>7</getcontentlength>";
  struct TCase {
    std::string Name;
    std::string Xml;
    std::vector<std::string> Items;
  };
  const std::vector<TCase> cases{
      {"default namespace",
       "<multistatus xmlns=\"DAV:\">" + WebDavResponse("/f/a", file, "") + "</multistatus>", {"a"}},
      {"other prefix",
       "<lp1:multistatus xmlns:lp1=\"DAV:\">" +
           WebDavResponse("/f/a", "<lp1:resourcetype/><lp1:getcontentlength>7</lp1:getcontentlength>", "lp1") +
           "</lp1:multistatus>",
       {"a"}},
      {"prefix declared on the response",
       "<D:multistatus xmlns:D=\"DAV:\"><x:response xmlns:x=\"DAV:\"><x:href>/f/b</x:href></x:response>"
       "</D:multistatus>",
       {"b"}},
      {"response of another namespace",
       "<D:multistatus xmlns:D=\"DAV:\" xmlns:o=\"urn:other\"><o:response><D:href>/f/c</D:href></o:response>"
       "</D:multistatus>",
       {}},
  };
  for (const auto& testCase : cases) {
    std::vector<std::string> names;
    // The loop binds to a member of the temporary listing, which keeps the whole listing alive
    // until the loop ends.
    for (const auto& item : ParseWebDavMultiStatus(testCase.Xml, "/f").Items) names.push_back(item.Name);
    EXPECT_EQ(names, testCase.Items) << testCase.Name;
  }
}

TEST(ParseWebDavMultiStatus, OnlyDirectChildrenOfTheFolderAreItems) {
  // Two of the eight responses may become items. "/fx" shares the folder's text but not its path
  // segment, "%zz" does not decode, and "%2e%2e" decodes to "..", which is no child. The query of
  // "/f/q?x=1" is cut off, which leaves "q".
  const std::string xml = WebDavDocument(
      WebDavResponse("/f", "<D:resourcetype><D:collection/></D:resourcetype>") +
      WebDavResponse("/f/child", "") + WebDavResponse("/f/deeper/item", "") + WebDavResponse("/other/x", "") +
      WebDavResponse("/fx", "") + WebDavResponse("/f/bad%zzescape", "") + WebDavResponse("/f/%2e%2e", "") +
      WebDavResponse("/f/q?x=1", ""));
  // The folder given encoded, with or without trailing "/", as URL or path.
  for (const std::string folder : {"/f", "/f/", "http://host/f/", "/%66/"}) {
    // "%66" is the letter f, so all four spellings must lead to the same folder.
    const TWebDavListing listing = ParseWebDavMultiStatus(xml, folder);
    std::vector<std::string> names;
    for (const auto& item : listing.Items) names.push_back(item.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"child", "q"})) << folder;
    EXPECT_EQ(listing.RequestedIsFolder, true) << folder;
  }
}

TEST(ParseWebDavMultiStatus, TheFolderOfTheRootAndARequestedFile) {
  const std::string root = WebDavDocument(WebDavResponse("/", "<D:resourcetype><D:collection/></D:resourcetype>") +
                                          WebDavResponse("/top.txt", ""));
  const auto rootListing = ParseWebDavMultiStatus(root, "/");
  ASSERT_EQ(rootListing.Items.size(), 1u);
  EXPECT_EQ(rootListing.Items[0].Name, "top.txt");

  const std::string file = WebDavDocument(WebDavResponse("/f/doc.txt", "<D:resourcetype/>"));
  // The slash at the end of the requested path must not keep it from matching an href without one.
  const auto fileListing = ParseWebDavMultiStatus(file, "/f/doc.txt/");
  EXPECT_TRUE(fileListing.Items.empty());
  // An empty optional does not equal false, so this also proves that the answer named the
  // resource.
  EXPECT_EQ(fileListing.RequestedIsFolder, false);
  EXPECT_FALSE(ParseWebDavMultiStatus(WebDavDocument(""), "/f").RequestedIsFolder.has_value());
}

TEST(ParseWebDavMultiStatus, TextThatIsNoListingRaisesInvalidData) {
  // Covers empty text, another root element, a root that is never closed, the right local name in
  // a wrong namespace, and plain text.
  for (const std::string text : {"", "<html><body>Not Found</body></html>", "<D:multistatus xmlns:D=\"DAV:\">",
                                 "<multistatus xmlns=\"urn:other\"/>", "not xml at all"}) {
    try {
      (void)ParseWebDavMultiStatus(text, "/");
      // Reached only when parsing returns; without it a text that was wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << text;
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), platform::winerror::ERROR_INVALID_DATA) << text;
    }
  }
}

TEST(ParseWebDavMultiStatus, UnreadableValuesLeaveTheirDefaults) {
  // One unreadable value must not cost the entry: the item stays listed, and each bad property
  // falls back to 0.
  const std::string xml = WebDavDocument(WebDavResponse(
      "/f/x", "<D:getcontentlength>-5</D:getcontentlength><D:getlastmodified>yesterday</D:getlastmodified>"
              "<D:creationdate>soon</D:creationdate>"));
  const auto items = ParseWebDavMultiStatus(xml, "/f").Items;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Size, 0);
  EXPECT_EQ(items[0].LastChange, TQelFileTime());
  EXPECT_EQ(items[0].Creation, TQelFileTime());
}

TEST(ParseHttpDate, TheThreeFormsAndTextThatIsNoDate) {
  const TQelFileTime sample = WebDavTestTime(784111777);  // 1994-11-06 08:49:37 UTC
  struct TCase {
    std::string_view Text;
    TQelFileTime Expected;
  };
  // Leading blanks, lower-case names and "UTC" are accepted, and the year 94 is read as 1994. The
  // first day of 1601 is a real date whose file time is 0, so it cannot be told from a refused
  // text. The refused texts include 30 February, hour 24, a one-digit hour, an unknown month and
  // another time zone.
  for (const auto& [text, expected] : std::vector<TCase>{
           {"Sun, 06 Nov 1994 08:49:37 GMT", sample},
           {"Sunday, 06-Nov-94 08:49:37 GMT", sample},
           {"Sun Nov  6 08:49:37 1994", sample},
           {"  Sun, 06 Nov 1994 08:49:37 GMT", sample},
           {"sun, 06 nov 1994 08:49:37 UTC", sample},
           {"Thu, 01 Jan 1970 00:00:00 GMT", WebDavTestTime(0)},
           {"Wed, 29 Feb 2012 23:59:59 GMT", WebDavTestTime(1330559999)},
           {"Mon, 01 Jan 1601 00:00:00 GMT", TQelFileTime()},
           {"Wed, 30 Feb 2011 10:00:00 GMT", TQelFileTime()},
           {"Sun, 06 Nov 1994 24:00:00 GMT", TQelFileTime()},
           {"Sun, 06 Nov 1994 8:49:37 GMT", TQelFileTime()},
           {"Sun, 06 Nov 1994 GMT", TQelFileTime()},
           {"Sun, 06 Foo 1994 08:49:37 GMT", TQelFileTime()},
           {"Sun, 06 Nov 1994 08:49:37 CET", TQelFileTime()},
           {"1994-11-06T08:49:37Z", TQelFileTime()},
           {"", TQelFileTime()},
       })
    EXPECT_EQ(ParseHttpDate(text), expected) << text;
}

}  // namespace
}  // namespace qel
