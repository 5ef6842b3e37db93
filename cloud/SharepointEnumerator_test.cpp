/*
 * Runs the SharePoint folder and site collection enumerators against a fake server whose answers
 * are queued per request path with Push and whose requests are recorded for checking. A queued
 * answer serves one request and answers for the same path come out in the order they were pushed,
 * so the queue must be filled before the enumeration that uses it. Most tests step an enumerator
 * with Next, read the current item through its getters, then compare names, sizes or dates with
 * literals. Counts of recorded requests prove what is cached, paged or filtered. Both fixtures
 * share the fake server, the signed-in service and the URL helpers of their base class.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "cloud/SharePointTesting.h"
#include "cloud/SharepointEnumerator.h"
#include "cloud/SharepointSiteCollectionsEnumerator.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "platform/OsError.h"

namespace qel::sharepointenumtest {

using namespace qel::testing;
using namespace platform::winerror;

// Sent as the body of a status 500 to a "/Folders" request, this makes the enumerator read the
// folder from its whole list instead.
constexpr const char* kThresholdAnswer =
    "<m:error xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\"><m:code>-2147024860, "
    "Microsoft.SharePoint.SPQueryThrottledException</m:code><m:message>over the threshold</m:message></m:error>";

// Builds one entry of a whole-list answer. The change date sits on the outer list item, while
// name, length, path and creation date sit in the inlined folder or file entry. dirRef must have
// no trailing "/": "/sites/a/Big" and "big.txt" give the path "/sites/a/Big/big.txt". The strings
// go into the XML unescaped, so they must not contain "&" or "<".
std::string ListEntry(const int type, const std::string& dirRef, const std::string& name, const int length) {
  const std::string link = type == 1 ? "Folder" : "File";
  return "<entry><content type=\"application/xml\"><m:properties><d:FileSystemObjectType m:type=\"Edm.Int32\">" +
         std::to_string(type) + "</d:FileSystemObjectType><d:FileDirRef>" + dirRef +
         "</d:FileDirRef><d:Modified>2022-06-07T08:09:10Z</d:Modified></m:properties></content><link title=\"" +
         link + "\"><m:inline><entry><content><m:properties><d:Name>" + name + "</d:Name><d:Length>" +
         std::to_string(length) + "</d:Length><d:ServerRelativeUrl>" + dirRef + "/" + name +
         "</d:ServerRelativeUrl><d:TimeCreated>2020-01-01T00:00:00Z</d:TimeCreated></m:properties></content>"
         "</entry></m:inline></link></entry>";
}

class SharepointEnumeratorTest : public SharePointServiceTest {
 protected:
  // No parent is passed, so the direct items of the given folder report level 1.
  [[nodiscard]] std::shared_ptr<TSharepointEnumerator> Enumerator(const std::string& path,
                                                                  THierarchicalEnumeratorFlags flags = {}) {
    return New<TSharepointEnumerator>(Site(path), fService,
                                      THierarchicalEnumeratorOptions::Create(flags, nullptr), nullptr);
  }

  // "path|size|attributes|level" of every item below the enumerator, depth first.
  static void Walk(IHierarchicalEnumerator& enumerator, std::vector<std::string>& lines) {
    // The child enumerator belongs to the current item, so the walk descends before the next call
    // of Next moves on.
    while (enumerator.Next()) {
      // Params is appended because the "?WebFailure" mark is not part of Path and would otherwise
      // be missing from the line.
      lines.push_back(TURL::Create(enumerator.GetFullPath()).Path +
                      (TURL::Create(enumerator.GetFullPath()).Params) + "|" + std::to_string(enumerator.GetSize()) +
                      "|" + std::to_string(enumerator.GetAttributes().Bits()) + "|" +
                      std::to_string(enumerator.GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_DirLevel))));
      // The "Webs" item counts as a folder, but enumerating it raises the access error, which
      // would end the walk.
      if (enumerator.IsFolder() && enumerator.GetFullPath().find("WebFailure") == std::string::npos)
        Walk(*enumerator.GetChildHierarchicalEnumerator(), lines);
    }
  }
};

TEST_F(SharepointEnumeratorTest, ASiteListsFoldersFilesAndWebsAndADeniedWebListingShowsWebs) {
  fFake.Folders.insert("/sites/a");
  // The sub-web exists as a folder of its own web only.
  const auto answerSubWeb = [this] {
    fFake.Push("/sites/a/sub/_api/Web/GetFolderByServerRelativeUrl(@v)",
               {200, std::string(kAtomHead) + "<entry><content><m:properties/></content></entry></feed>", {}});
    fFake.Push("/sites/a/sub/_api/Web/GetFolderByServerRelativeUrl(@v)/Folders",
               {200,
                std::string(kAtomHead) +
                    "<entry><content><m:properties><d:Name>Docs</d:Name><d:ServerRelativeUrl>/sites/a/sub/Docs"
                    "</d:ServerRelativeUrl></m:properties></content></entry></feed>",
                {}});
    // No files in the web's Docs nor in the web itself.
    for (int folder = 0; folder < 2; ++folder)
      fFake.Push("/sites/a/sub/_api/Web/GetFolderByServerRelativeUrl(@v)/Files",
                 {200, std::string(kAtomHead) + "</feed>", {}});
  };
  // The walk uses up these answers, one "/Files" answer for the sub-web's Docs and one for the
  // sub-web itself, so the second half of the test has to queue them again.
  answerSubWeb();
  const auto root = Enumerator("/sites/a");
  std::vector<std::string> lines;
  Walk(*root, lines);
  // "/sites/a/Docs/notes.txt|5|32|2" reads as size 5, attributes 32, level 2. Folders precede
  // files, and the sub-web follows everything below Docs. Levels keep counting across the web
  // border: sub is 1 and its Docs is 2.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "/sites/a/Docs|0|16|1",
                       "/sites/a/Docs/Archive|0|16|2",
                       "/sites/a/Docs/notes.txt|5|32|2",
                       "/sites/a/Docs/report.docx|10|32|2",
                       "/sites/a/sub|0|16|1",
                       "/sites/a/sub/Docs|0|16|2",
                       "/sites/a/sub/Webs?WebFailure|0|16|2",
                   }));

  // The "Webs" item of the denied listing: opening it raises the access error.
  answerSubWeb();
  const auto sub = Enumerator("/sites/a/sub");
  // The loop stops on the "Webs" item and keeps it current. Were it missing, Next would run to the
  // end and the assertion below would fail.
  while (sub->Next() && sub->GetObjectName() != "Webs") {
  }
  ASSERT_EQ(sub->GetEnumerationType(), TSharepointEnumerationType::WebFailure);
  EXPECT_EQ(sub->GetPlainValue(SharePointNodeTypeColumn()), static_cast<std::int64_t>(TSharepointEnumerationType::WebFailure));
  try {
    static_cast<void>(sub->GetChildHierarchicalEnumerator()->Next());
    FAIL() << "enumerated";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_INVALID_FUNCTION);
    EXPECT_NE(error.Message().find("\"Browse Directory\""), std::string::npos);
  }
  // "Webs" is the last item, and the error raised by its child leaves the parent enumerator
  // usable.
  EXPECT_FALSE(sub->Next());
}

TEST_F(SharepointEnumeratorTest, FilesComeWithDatesAuthorsAndVersions) {
  // Three stored versions plus the current one give the version count 4 expected below.
  fFake.Files["/sites/a/Docs/report.docx"].Versions = 3;
  for (const bool track : {false, true}) {
    SCOPED_TRACE(track);
    THierarchicalEnumeratorFlags flags;
    if (track) flags.Include(THierarchicalEnumeratorFlag::heoTrackSharepointFileVersions);
    const auto docs = Enumerator("/sites/a/Docs", flags);
    while (docs->Next() && docs->GetObjectName() != "report.docx") {
    }
    ASSERT_EQ(docs->GetObjectName(), "report.docx");
    EXPECT_EQ(docs->GetEnumerationType(), TSharepointEnumerationType::Files);
    // Tracking adds the stored versions to the allocated size: 10 for the file itself plus 60 for
    // its three versions. The version count is 4 with or without the flag.
    EXPECT_EQ(docs->GetAllocated(), track ? 70 : 10);
    EXPECT_EQ(docs->GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_VersionCount)), 4);
    EXPECT_EQ(docs->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_OfficeAuthor)), "Alice Author");
    EXPECT_EQ(docs->GetFormattedString(TShellColumns::LastSavedBy()), "Ed Editor");
    // Without keywords the "(none)" of the service shows as empty.
    EXPECT_EQ(docs->GetFormattedString(TShellColumns::Keywords()), "");
    // Dates count 100-nanosecond steps since 1601 in UTC. This one is 2020-02-03 04:05:06, the
    // change date below 2024-05-01 10:20:30.
    EXPECT_EQ(docs->GetCreationDate().Date(), 132251763060000000);
    EXPECT_EQ(docs->GetLastChangeDate().Date(), 133590324300000000);
  }
  // The versions and the author are asked once per item.
  EXPECT_EQ(fFake.Count("/Versions"), 2);
}

TEST_F(SharepointEnumeratorTest, AFolderAboveTheThresholdComesFromItsListFetchedOnceForTheSubtree) {
  fFake.Folders.insert("/sites/a/Big");
  fFake.Folders.insert("/sites/a/Big/sub1");
  // One refusal is for Big and the next for sub1, since the child enumerator asks for its own
  // folders before it turns to the shared list.
  fFake.Push("/Folders", {500, kThresholdAnswer, {}});
  fFake.Push("/Folders", {500, kThresholdAnswer, {}});
  // The entries span three folders, so the list has to be split by FileDirRef: deep.txt belongs to
  // sub1 and elsewhere.txt must not show up at all.
  fFake.Push("/Items", {200,
                        std::string(kAtomHead) + ListEntry(1, "/sites/a/Big", "sub1", 0) +
                            ListEntry(0, "/sites/a/Big", "big.txt", 42) +
                            ListEntry(0, "/sites/a/Big/sub1", "deep.txt", 7) +
                            ListEntry(0, "/sites/a/Other", "elsewhere.txt", 1) + "</feed>",
                        {}});
  const auto big = Enumerator("/sites/a/Big");
  std::vector<std::string> lines;
  Walk(*big, lines);
  // Files read from the list carry attributes 0, unlike the 32 of files from a folder listing.
  // deep.txt precedes big.txt because the folder phase, with its descent into sub1, comes before
  // the file phase.
  EXPECT_EQ(lines, (std::vector<std::string>{"/sites/a/Big/sub1|0|16|1", "/sites/a/Big/sub1/deep.txt|7|0|2",
                                             "/sites/a/Big/big.txt|42|0|1"}));
  // The list identifier is asked per phase, the content only once.
  EXPECT_EQ(fFake.Count("/Items"), 1);
  // Two folders, Big and sub1, with a folder phase and a file phase each make 4.
  EXPECT_EQ(fFake.Count("/ListItemAllFields"), 4);

  // The list's dates: the file's creation, the item's change.
  fFake.Push("/Folders", {500, kThresholdAnswer, {}});
  // The restarted run asks for the folders again, which is why a third refusal is queued above. No
  // second "/Items" answer is queued.
  big->Reset({});
  while (big->Next() && big->GetObjectName() != "big.txt") {
  }
  EXPECT_EQ(big->GetEnumerationType(), TSharepointEnumerationType::FilesFromList);
  // 2020-01-01 00:00:00 from TimeCreated of the inlined file entry. The change date below is
  // 2022-06-07 08:09:10 from Modified of the outer list item, so mixing up the two levels would
  // fail here.
  EXPECT_EQ(big->GetCreationDate().Date(), 132223104000000000);
  EXPECT_EQ(big->GetLastChangeDate().Date(), 132990629500000000);
}

TEST_F(SharepointEnumeratorTest, WebsAreNamedByTheirTitleWhenItDiffersInCaseOnly) {
  struct TCase {
    std::string Title;
    std::string Name;
  };
  // "Sub" matches the last URL segment "sub" apart from case, so the title supplies the spelling.
  // "Team Sub" and an empty title fall back to the segment, which has to be found despite the
  // trailing "/" of the URL.
  const std::vector<TCase> cases{{"Sub", "Sub"}, {"Team Sub", "sub"}, {"", "sub"}};
  fFake.Folders.insert("/sites/a");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Title);
    fFake.Push("/webs", {200,
                         std::string(kAtomHead) +
                             "<entry><content><m:properties><d:ServerRelativeUrl>/sites/a/sub/</d:ServerRelativeUrl>"
                             "<d:Title>" + c.Title + "</d:Title></m:properties></content></entry></feed>",
                         {}});
    const auto site = Enumerator("/sites/a");
    std::string name;
    // Runs to the end because webs come last. Without a web item the name stays empty and matches
    // no case.
    while (site->Next())
      if (site->GetEnumerationType() == TSharepointEnumerationType::Webs) name = site->GetObjectName();
    EXPECT_EQ(name, c.Name);
  }
}

TEST_F(SharepointEnumeratorTest, ASingleElementEnumeratorAsksForItsNameWithQuotesDoubled) {
  const auto single = TSharepointEnumerator::CreateForSingleElement(
      Site("/sites/a/Docs/it's.txt"), THierarchicalEnumeratorOptions::Empty(), fService);
  // A quote inside an OData string literal is written twice, otherwise the literal would end after
  // "it". The leading "&" lets the filter be appended to an existing query.
  EXPECT_EQ(single->GetSingleElementFilter(), "&$filter=Name eq 'it''s.txt'");
  EXPECT_EQ(TURL::Create(single->GetEnumeratedPath()).Path, "/sites/a/Docs");
  // The result is ignored: the call is needed to send the listing requests that are inspected
  // below.
  static_cast<void>(single->Next());
  bool filtered = false;
  for (const TRecordedRequest& request : fFake.Recorded())
    if (request.Path.ends_with("/Folders")) filtered = request.Param("$filter") == "Name eq 'it''s.txt'";
  EXPECT_TRUE(filtered);
}

TEST_F(SharepointEnumeratorTest, TheFactoryProbeKeepsSchemeAndPortAndNeverFallsBackToHTTP) {
  struct TCase {
    int Status;
    std::vector<std::pair<std::string, std::string>> Headers;
    bool Enumerator;
  };
  const std::pair<std::string, std::string> teamServices{"MicrosoftSharePointTeamServices", "16.0.0.0"};
  const std::pair<std::string, std::string> requestGuid{"SPRequestGuid", "0c5f"};
  // A refusal is a site only when it names SharePoint: a WebDAV share
  // behind a password refuses the probe the same way.
  const std::pair<std::string, std::string> basic{"WWW-Authenticate", "Basic realm=\"dav\""};
  // A 200 is enough without any SharePoint header, a 401 or 403 needs one, and a 404 fails even
  // with one.
  for (const TCase& c : {TCase{401, {teamServices}, true}, TCase{403, {requestGuid}, true}, TCase{401, {basic}, false},
                         TCase{403, {}, false}, TCase{200, {}, true}, TCase{404, {teamServices}, false},
                         TCase{500, {}, false}}) {
    SCOPED_TRACE(c.Status);
    // Drops the previous case's requests, so that the count of one below covers this probe alone.
    fFake.Clear();
    fFake.Push("/_api/Web/", {c.Status, "", c.Headers});
    const auto enumerator = TSharepointEnumerator::CreateForPath(Url("/sites/a/Docs"), {});
    EXPECT_EQ(enumerator != nullptr, c.Enumerator);
    const std::vector<TRecordedRequest> requests = fFake.Recorded();
    // Creating the enumerator sends the probe and no listing request. The check is fatal because
    // the next lines index the first request.
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].Path, "/_api/Web/");
    // The probe is anonymous: no credentials go out before the host has been recognised.
    EXPECT_EQ(requests[0].Header("Authorization"), "");
  }
  // The https server does not speak http: no enumerator, and no request
  // went anywhere else.
  TURL plain = Site("/sites/a");
  plain.Protocol = "http";
  plain.UseSSL = false;
  fFake.Clear();
  EXPECT_EQ(TSharepointEnumerator::CreateForPath(plain.AsUrl(), {}), nullptr);
  EXPECT_EQ(TSharepointEnumerator::CreateForPath("ftp://127.0.0.1/x", {}), nullptr);

  // A host target lists site collections, over https on its port.
  TURL host = Site("/");
  host.Protocol = "sharepoint";
  const auto collections = TSharepointEnumerator::CreateForPath(host.AsUrl(), {});
  ASSERT_NE(std::dynamic_pointer_cast<TSharepointSiteCollectionsEnumerator>(collections), nullptr);
  // "sharepoint" becomes "https" with the port kept, while an address that is already https comes
  // back unchanged.
  const TURL evaluated = TSharepointSiteCollectionsEnumerator::EvaluateProtocol(host);
  EXPECT_EQ(evaluated.Protocol, "https");
  EXPECT_EQ(evaluated.Port, Site().Port);
  EXPECT_EQ(TSharepointSiteCollectionsEnumerator::EvaluateProtocol(Site()).AsUrl(), Site().AsUrl());
}

class SharepointSiteCollectionsTest : public SharePointServiceTest {
 protected:
  // Builds one page of search results. The Title cell stands before the Path cell, so the site
  // address must be found by its key and not by its position.
  static std::string Page(const std::vector<std::string>& sites) {
    std::string rows;
    for (const std::string& site : sites)
      rows += "<d:element><d:Cells><d:element><d:Key>Title</d:Key><d:Value>x</d:Value></d:element><d:element>"
              "<d:Key>Path</d:Key><d:Value>" + site + "</d:Value></d:element></d:Cells></d:element>";
    return "<d:query xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\"><d:PrimaryQueryResult>"
           "<d:RelevantResults><d:Table><d:Rows>" + rows +
           "</d:Rows></d:Table></d:RelevantResults></d:PrimaryQueryResult></d:query>";
  }
  [[nodiscard]] TURL Host() const {
    TURL host = Site("/");
    host.Protocol = "sharepoint";
    return host;
  }
};

TEST_F(SharepointSiteCollectionsTest, PagesOfOneHundredEndAtAnEmptyPageAndADuplicateComesOnce) {
  std::vector<std::string> sites;
  // Entry 120 repeats s3, so the duplicate arrives on the second page while its first occurrence
  // was on the first. 250 rows thus give 249 names, and s120 does not occur.
  for (int i = 0; i < 250; ++i) sites.push_back(Url("/sites/s" + std::to_string(i == 120 ? 3 : i)));
  fFake.Push("/_api/search/query", {200, Page({sites.begin(), sites.begin() + 100}), {}});
  fFake.Push("/_api/search/query", {200, Page({sites.begin() + 100, sites.begin() + 200}), {}});
  fFake.Push("/_api/search/query", {200, Page({sites.begin() + 200, sites.end()}), {}});
  // The third page holds 50 rows and still does not end the paging; this empty one does.
  fFake.Push("/_api/search/query", {200, Page({}), {}});
  TSharepointSiteCollectionsEnumerator collections(Host(), fService, {});
  std::vector<std::string> names;
  while (collections.Next()) {
    names.push_back(collections.GetObjectName());
    EXPECT_TRUE(collections.IsFolder());
  }
  EXPECT_EQ(names.size(), 249U);
  EXPECT_EQ(std::count(names.begin(), names.end(), Url("/sites/s3")), 1);
  std::vector<std::string> startRows;
  for (const TRecordedRequest& request : fFake.Recorded())
    if (request.Path.ends_with("/_api/search/query")) startRows.push_back(request.Param("StartRow"));
  // The start row grows by the page size and not by the rows received: after the 50 rows of the
  // third page it is 300, not 250.
  EXPECT_EQ(startRows, (std::vector<std::string>{"0", "100", "200", "300"}));
  // The enumerated path stays the "sharepoint:" address, not the https one used for the requests.
  EXPECT_EQ(collections.GetEnumeratedPath(), Host().AsUrl());
}

TEST_F(SharepointSiteCollectionsTest, AChildIsTheSiteSignedInSilently) {
  fFake.Push("/_api/search/query", {200, Page({Url("/sites/a/Docs")}), {}});
  TSharepointSiteCollectionsEnumerator collections(Host(), fService, {});
  ASSERT_TRUE(collections.Next());
  // The search result has no trailing "/"; the full path of a site collection gets one.
  EXPECT_EQ(collections.GetFullPath(), Url("/sites/a/Docs/"));
  EXPECT_EQ(collections.GetPlainValue(SharePointNodeTypeColumn()),
            static_cast<std::int64_t>(TSharepointEnumerationType::SiteCollection));
  const auto child = collections.GetChildHierarchicalEnumerator();
  ASSERT_NE(std::dynamic_pointer_cast<TSharepointEnumerator>(child), nullptr);
  std::vector<std::string> names;
  while (child->Next()) names.push_back(child->GetObjectName());
  // The child lists the site's content directly, the folder before the two files.
  EXPECT_EQ(names, (std::vector<std::string>{"Archive", "notes.txt", "report.docx"}));
}

}  // namespace qel::sharepointenumtest
