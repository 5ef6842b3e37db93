/*
 * Runs the SharePoint service's uploads, downloads, copies, deletes, renames and folder creation
 * against a fake server and checks both the requests sent and the files left behind. The fixture
 * supplies local files, item objects and a filtered request log, while fService does the work and
 * fFake answers it and keeps the server's side. Within a test the steps share that server state,
 * so a later step may depend on an earlier one, such as replacing a file that was just uploaded.
 * Tests that need other limits change the service's tuning before they start the transfer.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "cloud/SharePointService.h"
#include "cloud/SharePointTesting.h"
#include "core/Exceptions.h"
#include "core/files/TemporaryFiles.h"
#include "model/results/MetaDataSupplierTesting.h"
#include "platform/OsError.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace qel::testing;
using namespace platform::winerror;

// Gives the 32 raw digest bytes, not hex text. They may include zero bytes, so the string is built
// with an explicit length. Comparing digests also keeps a mismatch between two large contents from
// printing both in full.
std::string Sha256(const std::string& data) {
  unsigned char digest[SHA256_DIGEST_LENGTH] = {};
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// Adds local files and item objects to the service fixture. GoogleTest builds a new fixture object
// for each test, so files written into fFolder by one test are not seen by the next.
class SharePointTransfersTest : public SharePointServiceTest {
 protected:
  [[nodiscard]] std::string LocalFile(const std::string& name, const std::string& content) {
    return fFolder.WriteFile(name, content);
  }
  // Builds the item a transfer starts from, with its own address and that of its parent. For
  // "/sites/a/Docs/notes.txt" the parent is "/sites/a/Docs", everything before the last slash.
  [[nodiscard]] std::shared_ptr<TSupplierTestObject> Item(const THierarchicalObjectType type, const std::string& path) {
    auto item = New<TSupplierTestObject>(type, Url(path));
    item->Set(TViewType::vt_PathWithoutName, Url(path.substr(0, path.find_last_of('/'))));
    return item;
  }
  // The requests after the web-address look-ups, as "METHOD target".
  [[nodiscard]] std::vector<std::string> Sent() {
    std::vector<std::string> sent;
    // The contextinfo calls are left out so that a test can compare the whole list exactly,
    // without depending on how often the service asks for them. Tests that count all traffic use
    // fFake.Recorded() directly.
    for (const TRecordedRequest& request : fFake.Recorded())
      if (!request.Path.ends_with("/_api/contextinfo")) sent.push_back(request.Method + " " + request.Target());
    return sent;
  }

  TTemporaryFolder fFolder;
};

// An apostrophe ends a quoted OData literal, so it's.txt has to travel as it''s.txt in both
// addresses. The file must still be stored under the name with one apostrophe.
TEST_F(SharePointTransfersTest, AnUploadSendsTheStubThenTheContentAndDoublesApostrophes) {
  const std::string local = LocalFile("it's.txt", "hello world");
  fService->UploadFile(local, Item(THierarchicalObjectType::htFolder, "/sites/a/Docs"));
  EXPECT_EQ(Sent(), (std::vector<std::string>{
                        "POST /sites/a/_api/Web/GetFolderByServerRelativeUrl('/sites/a/Docs')/Files/"
                        "AddStubUsingPath(decodedurl='it''s.txt',overwrite=false)",
                        "POST /sites/a/_api/Web/GetFileByServerRelativeUrl('/sites/a/Docs/it''s.txt')/$value"}));
  // The content request is a POST that carries its real verb in X-HTTP-Method, so checking the
  // method in Sent() alone would not show that it is a PUT.
  const TRecordedRequest content = fFake.Recorded().back();
  EXPECT_EQ(content.Header("X-HTTP-Method"), "PUT");
  EXPECT_EQ(content.Header("Authorization"), "Bearer fake-token");
  EXPECT_EQ(fFake.Files["/sites/a/Docs/it's.txt"].Content, "hello world");

  // An existing file is replaced: the stub's refusal lets the upload go on.
  std::filesystem::create_directories(fFolder.Path() + "/second");
  // The same file name in another local folder gives the same target address with different
  // content, which tells a replacement from an upload that was skipped.
  const std::string again = LocalFile("second/it's.txt", "replaced");
  fService->UploadFile(again, Item(THierarchicalObjectType::htFolder, "/sites/a/Docs"));
  EXPECT_EQ(fFake.Files["/sites/a/Docs/it's.txt"].Content, "replaced");
  // Here the local source is missing, not the target, and the upload has to report that as an
  // error.
  EXPECT_THROW(fService->UploadFile(fFolder.Path() + "/missing.txt",
                                    Item(THierarchicalObjectType::htFolder, "/sites/a/Docs")),
               EOSError);
}

// The deepest folder is tried first. Its parent is missing too, so New is created next and Deeper
// is then asked for again, which gives three folder requests for two folders.
TEST_F(SharePointTransfersTest, AnUploadIntoMissingFoldersCreatesThemFromTheTop) {
  const std::string local = LocalFile("a.txt", "a");
  fService->UploadFile(local, Item(THierarchicalObjectType::htFolder, "/sites/a/Docs/New/Deeper"));
  std::vector<std::string> created;
  std::string firstBody;
  for (const TRecordedRequest& request : fFake.Recorded())
    if (request.Path.ends_with("/_api/Web/folders")) {
      created.push_back(request.Body);
      EXPECT_EQ(request.Header("Content-Type"), "application/json;odata=verbose");
    }
  EXPECT_EQ(created, (std::vector<std::string>{
                         R"({"__metadata":{"type":"SP.Folder"},"ServerRelativeUrl":"/sites/a/Docs/New/Deeper"})",
                         R"({"__metadata":{"type":"SP.Folder"},"ServerRelativeUrl":"/sites/a/Docs/New"})",
                         R"({"__metadata":{"type":"SP.Folder"},"ServerRelativeUrl":"/sites/a/Docs/New/Deeper"})"}));
  // One stub request meets the missing folder and a second follows once the folders exist.
  EXPECT_EQ(fFake.Count("AddStubUsingPath"), 2);
  EXPECT_EQ(fFake.Files["/sites/a/Docs/New/Deeper/a.txt"].Content, "a");
}

TEST_F(SharePointTransfersTest, KeepingTimesWritesTheFilesDatesAndPutsTheFoldersBack) {
  // The expected dates are written without a zone. Fixing TZ to UTC, and having tzset read it
  // again, makes the texts the same on a machine in any time zone.
  const TScopedEnvironment utc("TZ", "UTC");
  tzset();
  const std::string local = LocalFile("dated.txt", "d");
  // 2022-06-07 08:09:00 UTC.
  const timespec times[2] = {{1654589340, 0}, {1654589340, 0}};
  // Whole seconds are set because the date texts sent to the server carry no fractions. A failure
  // here stops the test, since the dates below would then be those of the moment the file was
  // written.
  ASSERT_EQ(utimensat(AT_FDCWD, local.c_str(), times, 0), 0);
  fService->UploadFile(local, Item(THierarchicalObjectType::htFolder, "/sites/a/Docs"), true);
  std::vector<std::string> dates;
  for (const TRecordedRequest& request : fFake.Recorded())
    if (request.Path.ends_with("/ListItemAllFields/ValidateUpdateListItem"))
      dates.push_back(request.Target().substr(request.Target().find("('")) + " " + request.Body);
  // Without two entries, size() - 2 would wrap around as an unsigned number and index far outside
  // the vector, so the test must stop here.
  ASSERT_GE(dates.size(), 2U);
  // Order matters: the file's dates are written next to last and the folder's last, so the
  // folder's restored dates are not followed by another date update.
  EXPECT_EQ(dates[dates.size() - 2],
            "('/sites/a/Docs/dated.txt')/ListItemAllFields/ValidateUpdateListItem "
            R"({"formValues":[{"FieldName":"Created","FieldValue":"2022-06-07 08:09:00"},)"
            R"({"FieldName":"Modified","FieldValue":"2022-06-07 08:09:00"}],"bNewDocumentUpdate":false})");
  // The folder gets back the dates it had before the upload.
  EXPECT_EQ(dates.back(),
            "('/sites/a/Docs')/ListItemAllFields/ValidateUpdateListItem "
            R"({"formValues":[{"FieldName":"Created","FieldValue":"2020-02-03 04:05:06"},)"
            R"({"FieldName":"Modified","FieldValue":"2021-03-04 05:06:07"}],"bNewDocumentUpdate":false})");
  EXPECT_EQ(fFake.Files["/sites/a/Docs/dated.txt"].Content, "d");
}

// With a chunk of 65536 bytes the threshold is 31 * 65536 + 16384 = 2048000 bytes. The file has
// exactly that size, so reaching the threshold is enough for a chunked upload. It takes one start,
// 30 continues and one finish with the remaining 16384 bytes.
TEST_F(SharePointTransfersTest, AFileOfTheThresholdGoesInChunksThatReassembleToTheSource) {
  constexpr std::size_t kChunk = 65536;
  // SetTuning takes the whole set of limits, so the current one is read first and the limits not
  // named here keep their values.
  TSharePointServiceTuning tuning = fService->Tuning();
  tuning.UploadChunkSize = kChunk;
  tuning.ChunkedUploadThreshold = 31 * kChunk + kChunk / 4;
  fService->SetTuning(tuning);
  std::string content(tuning.ChunkedUploadThreshold, '\0');
  // A fixed seed gives the same bytes on each run. Varied content matters because chunks put
  // together in the wrong order would go unnoticed in a file of equal bytes.
  std::mt19937 random(86);
  for (char& c : content) c = static_cast<char>(random());
  const std::string local = LocalFile("big.bin", content);
  fService->UploadFile(local, Item(THierarchicalObjectType::htFolder, "/sites/a/Docs"));

  std::vector<std::string> kinds;
  std::size_t finishSize = 0;
  for (const TRecordedRequest& request : fFake.Recorded()) {
    for (const char* kind : {"/startupload(", "/continueupload(", "/finishupload("})
      if (request.Path.find(kind) != std::string::npos) kinds.emplace_back(kind);
    if (request.Path.find("/finishupload(") != std::string::npos) finishSize = request.Body.size();
    // By now kinds already includes this request, so size() - 1 is the number of chunks sent
    // before it. The first continue sees two kinds and must start at offset 65536, the second at
    // 131072.
    if (request.Path.find("/continueupload(") != std::string::npos)
      EXPECT_NE(request.Path.find("fileOffset=" + std::to_string((kinds.size() - 1) * kChunk) + ")"),
                std::string::npos)
          << request.Path;
  }
  // Checked before front() and back(), which are undefined on an empty vector.
  ASSERT_EQ(kinds.size(), 32U);
  EXPECT_EQ(kinds.front(), "/startupload(");
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "/continueupload("), 30);
  EXPECT_EQ(kinds.back(), "/finishupload(");
  EXPECT_EQ(finishSize, kChunk / 4);
  EXPECT_EQ(fFake.Count("/$value"), 0);
  EXPECT_EQ(Sha256(fFake.Files["/sites/a/Docs/big.bin"].Content), Sha256(content));

  // A refused chunk cancels the upload on the server before the error passes.
  fFake.Push("/continueupload(", {403, "", {}});
  try {
    fService->UploadFile(local, Item(THierarchicalObjectType::htFolder, "/sites/a/Docs"));
    ADD_FAILURE() << "the refused chunk passed";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_ACCESS_DENIED);
  }
  // The log still holds the first upload as well, so a count of one also shows that the successful
  // upload cancelled nothing.
  EXPECT_EQ(fFake.Count("/cancelupload("), 1);
}

TEST_F(SharePointTransfersTest, ADownloadWritesTheContentAndAFailedOneKeepsTheFileThatWasThere) {
  // The folder "down" is not created by the test, so the download has to make it before it can
  // write the file.
  const std::string target = fFolder.Path() + "/down/report.docx";
  fService->DownloadFile(Item(THierarchicalObjectType::htFile, "/sites/a/Docs/report.docx"), target);
  std::ifstream file(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "0123456789");
  EXPECT_EQ(Sent().back(), "GET /sites/a/_api/Web/GetFileByServerRelativeUrl('/sites/a/Docs/report.docx')/$value");

  const std::string missing = LocalFile("down/missing.docx", "kept");
  // The error code is needed as well as the type, so the exception is caught by hand, and
  // ADD_FAILURE reports a call that returns without throwing.
  try {
    fService->DownloadFile(Item(THierarchicalObjectType::htFile, "/sites/a/Docs/missing.docx"), missing);
    ADD_FAILURE() << "a missing file downloaded";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_FILE_NOT_FOUND);
  }
  // The file that was there stays, and nothing half-written is left.
  std::ifstream kept(missing, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  // The two entries are report.docx and missing.docx. A third would be a partial file left by the
  // failed download.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fFolder.Path() + "/down"),
                          std::filesystem::directory_iterator()),
            2);

  const std::shared_ptr<IStream> stream =
      fService->GetFileStream(Item(THierarchicalObjectType::htFile, "/sites/a/Docs/notes.txt"));
  char buffer[16] = {};
  std::uint32_t read = 0;
  ASSERT_EQ(stream->Read(buffer, sizeof buffer, &read), S_OK);
  // The five bytes of "notes" do not fill the buffer, so the string is cut to the count that Read
  // reported.
  EXPECT_EQ(std::string(buffer, read), "notes");
}

TEST_F(SharePointTransfersTest, CopiesStayOnOneHostByNameAndLargeOnesGoThroughAPrivateFile) {
  const std::string port = std::to_string(fServer->Port());
  // LocalHost and localhost differ in case alone and must count as one host.
  fService->CopyFile("https://LocalHost:" + port + "/sites/a/Docs/report.docx",
                     "https://localhost:" + port + "/sites/a/Docs/Archive/copy.docx");
  EXPECT_EQ(fFake.Files["/sites/a/Docs/Archive/copy.docx"].Content, "0123456789");

  fFake.Clear();
  try {
    // The host names are compared as text, so another loopback address is a different host. The
    // empty log below shows that the copy is refused before a request goes out.
    fService->CopyFile(Url("/sites/a/Docs/report.docx"), "https://127.0.0.2:" + port + "/sites/a/Docs/x.docx");
    ADD_FAILURE() << "a copy to another host";
  } catch (const EOSError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Moving files between different hosts is not yet possible. Please create a local copy of the data "
              "first.");
  }
  EXPECT_TRUE(fFake.Recorded().empty());

  TSharePointServiceTuning tuning = fService->Tuning();
  // The ten bytes of report.docx exceed a limit of four, which forces the copy through a temporary
  // file.
  tuning.CopyInMemoryLimit = 4;
  fService->SetTuning(tuning);
  const std::size_t before = TTemporaryFiles::CleanupList().size();
  fService->CopyFile(Url("/sites/a/Docs/report.docx"), Url("/sites/a/Docs/Archive/large.docx"));
  EXPECT_EQ(fFake.Files["/sites/a/Docs/Archive/large.docx"].Content, "0123456789");
  const std::vector<std::string> registered = TTemporaryFiles::CleanupList();
  // Exactly one file was registered for clean-up, and it must already be gone from the disk when
  // the copy returns.
  ASSERT_EQ(registered.size(), before + 1);
  EXPECT_FALSE(std::filesystem::exists(registered.back()));
}

TEST_F(SharePointTransfersTest, DeletesRenamesAndNewFoldersSendTheirRequests) {
  // With false the item goes to the recycle bin through recycle(). With true, as for the folder
  // below, the DELETE is sent to the object's own address.
  fService->DeleteObject(Item(THierarchicalObjectType::htFile, "/sites/a/Docs/notes.txt"), false);
  TRecordedRequest last = fFake.Recorded().back();
  EXPECT_EQ(Sent().back(), "POST /sites/a/_api/Web/GetFileByServerRelativeUrl('/sites/a/Docs/notes.txt')/recycle()");
  EXPECT_EQ(last.Header("X-HTTP-Method"), "DELETE");
  EXPECT_EQ(last.Header("IF-MATCH"), "*");
  EXPECT_FALSE(fFake.Files.contains("/sites/a/Docs/notes.txt"));
  fService->DeleteObject(Item(THierarchicalObjectType::htFolder, "/sites/a/Docs/Archive"), true);
  EXPECT_EQ(Sent().back(), "POST /sites/a/_api/Web/GetFolderByServerRelativeUrl('/sites/a/Docs/Archive')");
  EXPECT_EQ(fFake.Recorded().back().Header("X-HTTP-Method"), "DELETE");

  fFake.Clear();
  const auto report = Item(THierarchicalObjectType::htFile, "/sites/a/Docs/report.docx");
  // Renaming to the current name must cost no request at all.
  fService->Rename(report, "report.docx");
  EXPECT_TRUE(fFake.Recorded().empty());
  fService->Rename(report, "renamed.docx");
  last = fFake.Recorded().back();
  EXPECT_EQ(last.Body, R"({"__metadata":{"type":"SP.Data.DocsItem"},"Title":"renamed.docx","FileLeafRef":"renamed.docx"})");
  EXPECT_EQ(last.Header("X-HTTP-Method"), "MERGE");
  EXPECT_EQ(last.Header("IF-MATCH"), "*");
  EXPECT_EQ(last.Header("Content-Type"), "application/json;odata=verbose");
  EXPECT_TRUE(fFake.Files.contains("/sites/a/Docs/renamed.docx"));

  // Outside a list the rename is a move.
  fFake.Push("/ListItemAllFields", {200, "<entry xmlns=\"http://www.w3.org/2005/Atom\"/>", {}});
  fService->Rename(Item(THierarchicalObjectType::htFile, "/sites/a/Docs/renamed.docx"), "it's.docx");
  EXPECT_EQ(Sent().back(), "POST /sites/a/_api/Web/GetFileByServerRelativeUrl('/sites/a/Docs/renamed.docx')/"
                           "MoveTo(newurl='/sites/a/Docs/it''s.docx')");
  EXPECT_TRUE(fFake.Files.contains("/sites/a/Docs/it's.docx"));

  fService->CreateFolder(Url("/sites/a/Docs"), "Fresh", "");
  EXPECT_TRUE(fFake.Folders.contains("/sites/a/Docs/Fresh"));
}

}  // namespace
}  // namespace qel
