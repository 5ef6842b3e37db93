#include <gtest/gtest.h>

#include "cloud/SharePointService.h"
#include "cloud/SharePointTesting.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "model/results/MetaDataSupplierTesting.h"
#include "platform/OsError.h"

namespace qel {
namespace {

using namespace qel::testing;
using namespace platform::winerror;
using enum TSharepointEnumerationType;

// Keeps what the service stores.
class TRecordingCache final : public TDisposableObject, public virtual IMetaDataCache {
 public:
  // Keeps only the text of the value; a second store for the same column replaces the first.
  void StoreValue(const TShellColumnId& column, TVariant value, std::int64_t) override {
    Values[column] = value.ToString();
  }
  void Clear() override { Values.clear(); }
  void Invalidate(const TShellColumnId& column) override { Values.erase(column); }
  // A column never stored reads as empty text, and the lookup leaves an empty entry for it behind.
  TVariant GetValue(const TShellColumnId& column, const std::shared_ptr<IMetaDataFormatter>&, bool) override {
    return TVariant(Values[column]);
  }
  void SetOnMetaDataUpdated(TMetaDataUpdated) override {}
  void Dispose() override {}

  [[nodiscard]] std::string Of(const TViewType viewType) { return Values[TViewTypeHelper::ToMetaData(viewType)]; }

  std::map<TShellColumnId, std::string> Values;
};

// A result item that is its own metadata cache.
class TCachedItem final : public TSupplierTestObject, public virtual IMetaDataCache {
 public:
  using TSupplierTestObject::TSupplierTestObject;
  // The item is handed to GetMetaData and is also the place where the loaded values arrive, so a
  // test can see the columns that were filled along with the one asked for.
  void StoreValue(const TShellColumnId& column, TVariant value, std::int64_t) override {
    Stored[column] = value.ToString();
  }
  void Clear() override { Stored.clear(); }
  void Invalidate(const TShellColumnId& column) override { Stored.erase(column); }
  TVariant GetValue(const TShellColumnId& column, const std::shared_ptr<IMetaDataFormatter>&, bool) override {
    return TVariant(Stored[column]);
  }
  void SetOnMetaDataUpdated(TMetaDataUpdated) override {}
  void Dispose() override {}

  std::map<TShellColumnId, std::string> Stored;
};

// Goes through the service's own XPath rewriting, so the tests read answers the same way the
// service does. A path without a match gives empty text.
std::string Text(const pugi::xml_node& node, const char* xpath) {
  return node.select_node(TSharePointStorageService::LocalXPath(xpath).c_str()).node().text().as_string();
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SharePointListingTest : public SharePointServiceTest {};

TEST_F(SharePointListingTest, AFoldersFilesComeWithNamesSizesDatesAttributesAndAuthors) {
  const std::string web = fService->GetWebFullURL(Site());
  const TSharePointNodes files = fService->QueryItems(Files, Site(), web, "");
  ASSERT_EQ(files.size(), 2U);
  // Taken as a copy right after the call, before loading the metadata below records further
  // requests.
  const TRecordedRequest listing = fFake.Recorded().back();
  EXPECT_EQ(listing.Target(), "/sites/a/_api/Web/GetFolderByServerRelativeUrl('/sites/a/Docs')/Files");
  EXPECT_NE(listing.Param("$select").find("ListItemAllFields/AuthorId"), std::string::npos);
  EXPECT_EQ(listing.Param("$expand"), "Properties,ListItemAllFields");

  std::map<std::string, std::string> seen;
  auto cache = New<TRecordingCache>();
  for (const pugi::xml_node entry : files.Nodes) {
    const std::string name = Text(entry, "default:content/m:properties/d:Name");
    // The list item's Modified is preferred, and the file's own TimeLastModified is the fallback.
    const TQelFileTime modified = TSharePointStorageService::ExtractDateValueFromXMLNode(
        entry, {"default:link[@title='ListItemAllFields']/m:inline/default:entry/default:content/m:properties/"
                "d:Modified",
                "default:content/m:properties/d:TimeLastModified"});
    // One cache serves all entries. Each load overwrites the people of the one before, so they
    // have to be read before the next round.
    fService->LoadMetaDataFromProperties(
        entry.select_node(TSharePointStorageService::LocalXPath(
                              "default:link[@title='ListItemAllFields']/m:inline/default:entry/default:content/"
                              "m:properties")
                              .c_str())
            .node(),
        web, cache);
    // Joins length, modification ticks, attributes, author and editor, so one comparison covers
    // them all.
    seen[name] = Text(entry, "default:content/m:properties/d:Length") + "|" + std::to_string(modified.Date()) + "|" +
                 Text(entry,
                      "default:link[@title='Properties']/m:inline/default:entry/default:content/m:properties/"
                      "d:vti_x005f_winfileattribs") +
                 "|" + cache->Of(TViewType::vt_OfficeAuthor) + "|" +
                 cache->Values[TShellColumns::LastSavedBy()];
  }
  // The ticks stand for 2024-05-01T10:20:30Z, and those of the next line for 2023-01-02T03:04:05Z.
  EXPECT_EQ(seen["report.docx"], "10|133590324300000000|00000020|Alice Author|Ed Editor");
  EXPECT_EQ(seen["notes.txt"], "5|133171022450000000|00000020|Ed Editor|Ed Editor");

  // The folder kind has its own request and must not bring the two files along.
  const TSharePointNodes folders = fService->QueryItems(Folders, Site(), web, "");
  ASSERT_EQ(folders.size(), 1U);
  EXPECT_EQ(Text(folders.Nodes[0], "default:content/m:properties/d:Name"), "Archive");
}

TEST_F(SharePointListingTest, UserNamesAreAskedOncePerIdForAllWebs) {
  pugi::xml_document properties;
  // Author and editor share id 7, and the label b repeats a plain keyword, so both the name cache
  // and the merging of keywords are put to use. The namespace names are arbitrary, which shows
  // that the lookups do not depend on the real ones.
  ASSERT_TRUE(properties.load_string(
      "<m:properties xmlns:m=\"m\" xmlns:d=\"d\"><d:AuthorId>7</d:AuthorId><d:EditorId>7</d:EditorId>"
      "<d:Keywords>a, b</d:Keywords><d:TaxKeyword><d:element><d:label>b</d:label></d:element><d:element>"
      "<d:label>c</d:label></d:element></d:TaxKeyword></m:properties>"));
  auto cache = New<TRecordingCache>();
  fService->LoadMetaDataFromProperties(properties.document_element(), Url("/sites/a"), cache);
  fService->LoadMetaDataFromProperties(properties.document_element(), Url("/sites/a/sub"), cache);
  // Two loads with two people each need the name four times, from two different webs, yet only one
  // request may go out.
  EXPECT_EQ(fFake.Count("GetUserById(7)"), 1);
  EXPECT_EQ(cache->Of(TViewType::vt_Owner), "Alice Author");
  EXPECT_EQ(cache->Values[TShellColumns::Keywords()], "a, b, c");
  // Without properties every person and the keywords are "(none)".
  fService->LoadMetaDataFromProperties(pugi::xml_node(), Url("/sites/a"), cache);
  EXPECT_EQ(cache->Of(TViewType::vt_OfficeAuthor), "(none)");
  EXPECT_EQ(cache->Values[TShellColumns::Keywords()], "(none)");

  // The same columns, now read from the service by file name. The file has a list item, so the
  // version arrives as well.
  fService->LoadItemMetaData(Site(), "report.docx", cache);
  EXPECT_EQ(cache->Of(TViewType::vt_Version), "3.0");
  EXPECT_EQ(cache->Values[TShellColumns::Keywords()], "a, b, c");
  // Still one request: the name for id 7 comes from the cache.
  EXPECT_EQ(fFake.Count("GetUserById(7)"), 1);
}

TEST_F(SharePointListingTest, WebsAreListedAtTheWebsAddressOnlyAndADeniedSubWebRaisesAccessDenied) {
  const std::string web = fService->GetWebFullURL(Site());
  // Finding the web may itself send requests. They are dropped here so that the empty recording
  // below proves the listing sent none.
  fFake.Clear();
  // Site() is a folder inside the web, so the sub-webs are not asked for there.
  EXPECT_TRUE(fService->QueryItems(Webs, Site(), web, "").empty());
  EXPECT_TRUE(fFake.Recorded().empty());
  const TSharePointNodes webs = fService->QueryItems(Webs, Site("/sites/a"), web, "");
  ASSERT_EQ(webs.size(), 1U);
  EXPECT_EQ(Text(webs.Nodes[0], "default:content/m:properties/d:ServerRelativeUrl"), "/sites/a/sub");
  try {
    static_cast<void>(fService->QueryItems(Webs, Site("/sites/a/sub"), Url("/sites/a/sub"), ""));
    // Reached only if nothing was raised; without it a listing that wrongly succeeds would pass
    // unnoticed.
    ADD_FAILURE() << "the denied web answered";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_ACCESS_DENIED);
  }
  try {
    // The check of the folder itself, sent ahead of the listing, turns the missing folder into
    // path-not-found.
    static_cast<void>(fService->QueryItems(Folders, Site("/sites/a/Docs/Gone"), web, ""));
    ADD_FAILURE() << "a missing folder listed";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_PATH_NOT_FOUND);
  }
  // A kind without a request of its own is refused.
  EXPECT_THROW(static_cast<void>(fService->QueryItems(Invalid, Site(), web, "")), EInvalidArgumentValue);
}

TEST_F(SharePointListingTest, AListAboveTheThresholdComesInPagesOf5000) {
  // With pages of 5000 this makes three: 5000, 5000 and 2000 items.
  fFake.ListItems = 12000;
  const std::string web = fService->GetWebFullURL(Site());
  // The id comes with its guid'...' wrapping and goes into GetListItems unchanged.
  EXPECT_EQ(fService->GetListID(Site(), web), "guid'L1'");
  fFake.Clear();
  const TSharePointXMLDocument items = fService->GetListItems("guid'L1'", web);
  const std::vector<TRecordedRequest> requests = fFake.Recorded();
  ASSERT_EQ(requests.size(), 3U);
  EXPECT_EQ(requests[0].Param("$top"), "5000");
  EXPECT_EQ(requests[0].Param("$orderby"), "Id asc");
  // The third page starts after item 10000, a position that the client took from the second page's
  // link.
  EXPECT_EQ(requests[2].Param("$skiptoken"), "10000");
  const pugi::xpath_node_set entries =
      items->document_element().select_nodes(TSharePointStorageService::LocalXPath("/*/default:entry").c_str());
  ASSERT_EQ(entries.size(), 12000U);
  // The last entry is the last item, so the pages were appended in order, and the copies can still
  // be read after their pages are gone.
  EXPECT_EQ(Text(entries[11999].node(), "default:content/m:properties/d:Id"), "12000");
}

TEST_F(SharePointListingTest, VersionsExistenceAndUsage) {
  // The percent sign makes the name awkward to put into an address. The 3 is the number of earlier
  // versions, so the count below is 4 with the current one.
  fFake.Files["/sites/a/Docs/b%c.txt"] = TFakeFile{"x", 7, 3};
  EXPECT_EQ(fService->GetVersionCount(Site(), "b%c.txt"), 4);
  // The awkward path went as the alias.
  const TRecordedRequest versions = fFake.Recorded().back();
  EXPECT_TRUE(versions.Path.ends_with("GetFileByServerRelativePath(decodedurl=@v)/Versions"));
  EXPECT_EQ(versions.Param("@v"), "'/sites/a/Docs/b%c.txt'");
  const TSharePointNodes nodes = fService->QueryItems(Versions, SharePointChildURL(Site(), "b%c.txt"),
                                                      Url("/sites/a"), "");
  std::int64_t bytes = 0;
  for (const pugi::xml_node node : nodes.Nodes) bytes += std::stoll(Text(node, "default:content/m:properties/d:Length"));
  // The lengths of the three earlier versions added up; the current one is not listed and not part
  // of the sum.
  EXPECT_EQ(bytes, 60);
  EXPECT_EQ(fService->GetVersionCount(Site(), "notes.txt"), 1);
  // A refused version request counts as the current version alone and raises nothing.
  fFake.Push("/Versions", {403, "", {}});
  EXPECT_EQ(fService->GetVersionCount(Site(), "report.docx"), 1);

  EXPECT_TRUE(fService->ElementExists(SharePointChildURL(Site(), "report.docx"), false));
  EXPECT_FALSE(fService->ElementExists(SharePointChildURL(Site(), "missing.docx"), false));
  const auto file = New<TSupplierTestObject>(THierarchicalObjectType::htFile, Url("/sites/a/Docs/notes.txt"));
  // Exists builds a file's address from this column and the name, so the column must be set for
  // the test to reach the file.
  file->Set(TViewType::vt_PathWithoutName, Url("/sites/a/Docs"));
  EXPECT_TRUE(fService->Exists(file));

  // Starting at -1 shows that both results are written by the call.
  std::int64_t free = -1, total = -1;
  fService->GetSiteUsage("", free, total);
  // 1000 bytes used at a share of 0.25 give 4000 in total and 3000 free.
  EXPECT_EQ(total, 4000);
  EXPECT_EQ(free, 3000);
  // Without the used share there is no total to work out. Both results return to 0 and do not keep
  // the 4000 and 3000 of the call before.
  fFake.Push("/_api/site/usage", {200, "<a xmlns:d=\"d\"><d:Storage>1000</d:Storage></a>", {}});
  fService->GetSiteUsage("", free, total);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(free, 0);
}

TEST_F(SharePointListingTest, PeopleAndVersionsAreAskedOnlyForAccessibleRootsWhileSignedIn) {
  const auto root = New<TSupplierTestRoot>("/");
  const auto item = New<TCachedItem>(THierarchicalObjectType::htFile, Url("/sites/a/Docs/report.docx"), root);
  item->Set(TViewType::vt_PathWithoutName, Url("/sites/a/Docs"));
  const TShellColumnId owner = TViewTypeHelper::ToMetaData(TViewType::vt_Owner);
  const TShellColumnId versions = TViewTypeHelper::ToMetaData(TViewType::vt_VersionCount);
  // Final tells the caller whether the value is settled or should be asked for again later. A
  // disposed root is settled with nothing, while a pending scan or a missing sign-in leaves the
  // question open.
  const struct {
    const char* Name;
    TRootStates State;
    bool SignedIn;
    bool Final;
    std::string Owner;
  } cases[] = {
      {"a root whose scan is pending asks later", RootStateBit(rsScanPending) | RootStateBit(rsAccessible), true,
       false, ""},
      {"a disposed root gets nothing", RootStateBit(rsDisposed) | RootStateBit(rsAccessible), true, true, ""},
      {"signed out asks later", RootStateBit(rsAccessible), false, false, ""},
      {"an accessible root while signed in", RootStateBit(rsAccessible), true, true, "Alice Author"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Name);
    root->SetState(each.State);
    // A new service for every case, so no name or sign-in state carries over from the one before.
    fService = New<TTestSharePointService>(Site("/sites/a"), fSignIn);
    if (!each.SignedIn) fService->ResetAuthenticationState();
    fFake.Clear();
    // Starts as true, so the cases that expect false show that the call changed it.
    bool isFinal = true;
    const TVariant value = fService->GetMetaData(item, owner, isFinal);
    EXPECT_EQ(isFinal, each.Final);
    EXPECT_EQ(value.IsNull() ? std::string() : value.ToString(), each.Owner);
    // Where no owner is expected, the service must not even have been asked.
    if (each.Owner.empty()) EXPECT_EQ(fFake.Count("/_api/Web/"), 0);
  }
  // Relies on the root state and the signed-in service left by the last case, so the accessible
  // case has to stay at the end of the table.
  bool isFinal = true;
  EXPECT_EQ(fService->GetMetaData(item, versions, isFinal).ToString(), "3");
  // The keywords were never asked for by themselves; loading the owner stored them in the item
  // along the way.
  EXPECT_EQ(item->Stored[TShellColumns::Keywords()], "a, b, c");
  isFinal = true;
  // The expected ticks stand for 2021-03-04T05:06:07Z.
  const TVariant changed =
      fService->GetMetaData(item, TViewTypeHelper::ToMetaData(TViewType::vt_OfficeLastSaveDate), isFinal);
  // The file's own answer has no list fields here: its TimeLastModified.
  EXPECT_EQ(changed.ToString(), "132593079670000000");
}

TEST_F(SharePointListingTest, SiteCollectionsComeAsTheSearchsRowsOneHundredAPage) {
  fFake.Push("/_api/search/query",
             {200,
              "<d:query xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\"><d:PrimaryQueryResult>"
              "<d:RelevantResults><d:Table><d:Rows><d:element><d:Cells/></d:element><d:element><d:Cells/></d:element>"
              "</d:Rows></d:Table></d:RelevantResults></d:PrimaryQueryResult></d:query>",
              {}});
  // A start row of 200 is the third page of 100. The rows have empty cells, since only their
  // number matters here.
  const TSharePointNodes rows = fService->GetSiteCollections(Site(), 200);
  EXPECT_EQ(rows.size(), 2U);
  const TRecordedRequest request = fFake.Recorded().back();
  EXPECT_EQ(request.Path, "/sites/a/_api/search/query");
  EXPECT_EQ(request.Param("querytext"), "'contentclass:sts_site'");
  EXPECT_EQ(request.Param("RowLimit"), "100");
  EXPECT_EQ(request.Param("StartRow"), "200");
}

TEST_F(SharePointListingTest, WebTitlesAreCachedPerWeb) {
  fFake.Push("/_api/Web/", {200,
                            "<entry xmlns=\"http://www.w3.org/2005/Atom\" xmlns:d=\"d\" xmlns:m=\"m\"><content>"
                            "<m:properties><d:Title>Team A</d:Title></m:properties></content></entry>",
                            {}});
  // Only the recording is emptied; the canned answer is still there for the first title request.
  fFake.Clear();
  EXPECT_EQ(fService->GetSiteTitle(Url("/sites/a/Docs")), "Team A");
  EXPECT_EQ(fService->GetSiteTitle(Url("/sites/a/Docs")), "Team A");
  // Two calls for the same web send one request, so the second title comes from the cache.
  EXPECT_EQ(fFake.Count("/sites/a/_api/Web/"), 1);
  // Text that is no address gives an empty title and raises nothing.
  EXPECT_EQ(fService->GetSiteTitle("no url"), "");
}

}  // namespace
}  // namespace qel
