/*
 * Checks TQelZipFile through archives that lie on disk. A test takes a fixture made by another
 * archiver or builds a small archive from raw entries, where names, flags, checksums and sizes can
 * be set freely. Results are read back through the class itself, through ReadZipDirectory, which
 * shows the names really stored, and through command line tools such as 7z, unzip and zipinfo,
 * which have to be installed. Tests that change an archive do so in a temporary folder of their
 * own and leave the shared fixtures alone.
 */
#include "fileops/zip/QelZipFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/Exceptions.h"
#include "core/files/TemporaryFiles.h"
#include "fileops/zip/QelZipFileTesting.h"
#include "fileops/zip/ZipErrors.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using testing::BuildRawZip;
using testing::ReadZipTestFile;
using testing::ReadZipTestStream;
using testing::RunZipTool;
using testing::StoredRawZipEntry;
using testing::TRawZipEntry;
using testing::TTemporaryFolder;
using testing::TZipFixtures;
using testing::ZipTestQuote;

// A bit position, not a mask: 1 << 4 is the 0x10 that the attribute test expects for folders.
constexpr int kDirectoryBit = 4;

// Returns a copy, so the names stay as they were at this moment even when a later change makes the
// archive drop its list.
std::vector<std::string> NamesOf(IQelZipFile& zip) { return *zip.GetFileNames(); }

// The stream pointer is a temporary that lives until the whole expression ends, so the stream
// stays open while it is read.
std::string ContentOf(IQelZipFile& zip, std::string_view name) { return ReadZipTestStream(*zip.GetStream(name)); }

// Returns 0 when the call throws nothing and leaves the message untouched then. Exceptions other
// than EOSError pass through and fail the test.
std::uint32_t OSErrorOf(const std::function<void()>& call, std::string* message = nullptr) {
  try {
    call();
  } catch (const EOSError& error) {
    if (message) *message = error.Message();
    return error.ErrorCode();
  }
  return 0;
}

// A copy of a fixture archive that a test may change.
std::string CopyOfFixture(const TTemporaryFolder& folder, const std::string& label) {
  const std::string path = folder / (label + ".zip");
  // copy_file throws when the target exists, so a folder can take only one copy of each label.
  std::filesystem::copy_file(TZipFixtures::Get().Archive(label).Path, path);
  return path;
}

// The names the archive stores, in archive order.
std::vector<std::string> StoredNamesOf(const std::string& path) {
  // Reads the directory without TQelZipFile, so implied folders are missing here and names such as
  // "./a" appear exactly as stored.
  TZipFileSource source(path);
  std::vector<std::string> names;
  for (const TZipEntry& entry : ReadZipDirectory(source).Entries) names.push_back(entry.Name);
  return names;
}

// The files below a folder, relative to it.
std::set<std::string> FilesBelow(const std::string& folder) {
  // Folders are left out, so an empty folder goes unnoticed. The generic form uses "/" and can be
  // compared with entry names.
  std::set<std::string> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
    if (item.is_regular_file()) files.insert(item.path().lexically_relative(folder).generic_string());
  return files;
}

std::string WriteRawZip(const TTemporaryFolder& folder, const std::string& name,
                        const std::vector<TRawZipEntry>& entries) {
  return folder.WriteFile(name, BuildRawZip(entries));
}

// Runs over all fixtures. The first block makes sure that the archive really uses the method it
// stands for; without it, an archiver that fell back to another method would leave a decoder
// untested while the test still passed.
TEST(QelZipFile, ArchivesOfOtherArchiversListAndReadBack) {
  for (const auto& fixture : TZipFixtures::Get().Archives) {
    SCOPED_TRACE(fixture.Label);
    {
      TZipFileSource source(fixture.Path);
      const TZipDirectory directory = ReadZipDirectory(source);
      const auto a = std::find_if(directory.Entries.begin(), directory.Entries.end(),
                                  [](const TZipEntry& entry) { return entry.Name == "a.txt"; });
      ASSERT_NE(a, directory.Entries.end());
      EXPECT_EQ(a->Method, fixture.MethodOfATxt) << "the archive does not test the method it should";
    }
    const auto zip = New<TQelZipFile>(fixture.Path);
    const std::vector<std::string> names = NamesOf(*zip);
    // Compared as sets because the archivers order their entries differently and some store folder
    // entries while others leave them implied.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), fixture.ExpectedNames());
    for (std::size_t i = 0; i < names.size(); ++i) {
      const int index = static_cast<int>(i);
      const auto file = fixture.Files.find(names[i]);
      // A listed name that is no source file has to be a folder, whether stored or implied; both
      // must carry the directory bit.
      if (file == fixture.Files.end()) {
        EXPECT_TRUE(zip->IsFolder(index)) << names[i];
        EXPECT_TRUE(zip->GetAttributes(index).Contains(kDirectoryBit)) << names[i];
        continue;
      }
      EXPECT_FALSE(zip->IsFolder(index)) << names[i];
      EXPECT_EQ(zip->GetUncompressedSize(index), static_cast<std::int64_t>(file->second.size())) << names[i];
      // Compared inside EXPECT_TRUE, so a mismatch prints the name and not the whole binary
      // content.
      EXPECT_TRUE(ContentOf(*zip, names[i]) == file->second) << names[i];
    }
  }
}

// One stored entry gives three positions: 0 is the file, 1 is "a/" and 2 is "a/b/". Position 3 is
// the first one past the list and has to throw.
TEST(QelZipFile, AnEntryInsideFoldersListsThemAsImpliedFolders) {
  const TTemporaryFolder folder;
  const auto zip = New<TQelZipFile>(WriteRawZip(folder, "x.zip", {StoredRawZipEntry("a/b/c.txt", "c")}));
  EXPECT_EQ(NamesOf(*zip), (std::vector<std::string>{"a/b/c.txt", "a/", "a/b/"}));
  for (const int index : {1, 2}) {
    EXPECT_TRUE(zip->IsFolder(index));
    EXPECT_EQ(zip->GetAttributes(index), TAttributes().Include(kDirectoryBit));
    EXPECT_EQ(zip->GetUncompressedSize(index), 0);
    EXPECT_EQ(zip->GetCompressedSize(index), 0);
    EXPECT_EQ(zip->GetFileComment(index), "");
  }
  EXPECT_FALSE(zip->IsFolder(0));
  EXPECT_EQ(zip->GetFileName(2), "a/b/");
  EXPECT_TRUE(zip->IsFolder("a/"));
  // No entry has this name. By name, IsFolder answers true for everything that is not stored, so a
  // true result does not prove that the folder exists.
  EXPECT_TRUE(zip->IsFolder("a/b/c.tx"));
  EXPECT_FALSE(zip->IsFolder("a/b/c.txt"));
  EXPECT_THROW((void)zip->GetFileName(3), EArgumentOutOfRangeException);
}

// For 0x81A48020 the low word is 0x8020, and its low 15 bits leave 0x20. In 0x41ED0000 the low
// word is 0, so the 0x10 comes from the "/" at the end of the name. With all 32 bits set only bit
// 31 stays, and a folder still gets 0x10 on top.
TEST(QelZipFile, AttributesOfStoredEntries) {
  const struct {
    std::string Name;
    std::uint32_t External;
    std::uint32_t Expected;
  } cases[] = {
      {"a.txt", 0x21, 0x21},
      {"made-on-unix.txt", 0x81A48020, 0x20},
      {"unix-folder/", 0x41ED0000, 0x10},
      {"unknown.txt", 0xFFFFFFFF, 0x80000000},
      {"unknown-folder/", 0xFFFFFFFF, 0x80000010},
  };
  const TTemporaryFolder folder;
  std::vector<TRawZipEntry> entries;
  for (const auto& c : cases) {
    entries.push_back(StoredRawZipEntry(c.Name, ""));
    entries.back().ExternalAttributes = c.External;
  }
  const auto zip = New<TQelZipFile>(WriteRawZip(folder, "x.zip", entries));
  // The entries are written in the order of the cases and none lies inside a folder, so the case
  // number is also the archive index.
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
    EXPECT_EQ(zip->GetAttributes(i).Bits(), cases[i].Expected) << cases[i].Name;
}

// Tests both sides of the limit: exactly 104857600 bytes must go through a temporary file, one
// byte less must stay in memory.
TEST(QelZipFile, StreamsFromOneHundredMebibytesGoThroughATemporaryFile) {
  const TTemporaryFolder folder;
  for (const std::uint64_t size : {TQelZipFile::kStreamInMemoryBelow, TQelZipFile::kStreamInMemoryBelow - 1}) {
    SCOPED_TRACE(size);
    const std::string name = "zeros" + std::to_string(size);
    folder.WriteFile(name, "");
    // Growing the empty file fills it with zeros, so the test needs no buffer of 100 MiB and the
    // archive stays small.
    std::filesystem::resize_file(folder / name, size);
    ASSERT_EQ(RunZipTool("cd " + ZipTestQuote(folder.Path()) + " && zip -q " + name + ".zip " + name).ExitCode, 0);
    const auto zip = New<TQelZipFile>(folder / (name + ".zip"));
    auto stream = zip->GetStream(name);
    TStatStg stat;
    ASSERT_EQ(stream->Stat(stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.Size, size);
    // The cast shares ownership with the stream, so two pointers now keep the temporary file
    // alive.
    auto temporary = std::dynamic_pointer_cast<ITemporaryFile>(stream);
    EXPECT_EQ(temporary != nullptr, size >= TQelZipFile::kStreamInMemoryBelow);
    if (!temporary) continue;
    const std::string path = temporary->GetFilePath();
    EXPECT_TRUE(std::filesystem::exists(path));
    // Both pointers have to be dropped before the check below; with either one left, the file
    // would rightly still exist.
    stream.reset();
    temporary.reset();
    EXPECT_FALSE(std::filesystem::exists(path)) << "the temporary file outlives its stream";
  }
}

// Names in an archive compare exactly, as on the file system they came from.
TEST(QelZipFile, StreamLookupComparesNamesExactlyAndSkipsFolders) {
  const TTemporaryFolder folder;
  const auto zip = New<TQelZipFile>(WriteRawZip(
      folder, "x.zip", {StoredRawZipEntry("Docs/", ""), StoredRawZipEntry("Docs/Read.me", "first"),
                        StoredRawZipEntry("docs/read.ME", "second"), StoredRawZipEntry("A.txt", "upper"),
                        StoredRawZipEntry("a.txt", "lower")}));
  EXPECT_EQ(ContentOf(*zip, "Docs/Read.me"), "first");
  EXPECT_EQ(ContentOf(*zip, "docs/read.ME"), "second");
  EXPECT_EQ(ContentOf(*zip, "A.txt"), "upper");
  EXPECT_EQ(ContentOf(*zip, "a.txt"), "lower");
  // An empty name takes the first file entry. "Docs/" stands before it in the archive but is a
  // folder, so the content is that of "Docs/Read.me".
  EXPECT_EQ(ContentOf(*zip, ""), "first");
  EXPECT_EQ(OSErrorOf([&] { (void)zip->GetStream("DOCS/READ.ME"); }), 3u);
  // The entry is stored, yet a folder has no content to read, so it counts as not found.
  EXPECT_EQ(OSErrorOf([&] { (void)zip->GetStream("Docs/"); }), 3u);
  EXPECT_EQ(OSErrorOf([&] { (void)zip->GetStream("missing.txt"); }), 3u);
}

// Entries are listed under their place below the archive's top: "." and ".."
// name no folders, an absolute name counts from the top, and an entry of the
// top itself or outside the archive is listed nowhere (an empty name keeps
// its index). The listed name reads, deletes and renames the entry.
TEST(QelZipFile, EntriesListUnderTheirPlaceInsideTheArchive) {
  const TTemporaryFolder folder;
  // "docs/../c.txt" goes into docs and out again, which leaves "c.txt"; "../x.txt" climbs above
  // the top and is listed with an empty name, so that the entries after it keep their positions.
  const struct {
    std::string Stored;
    std::string Listed;
  } cases[] = {
      {"./", ""},
      {"./b.txt", "b.txt"},
      {"../x.txt", ""},
      {"../../etc/passwd", ""},
      {"/etc/y.txt", "etc/y.txt"},
      {"docs/../c.txt", "c.txt"},
      {"Docs/d.txt", "Docs/d.txt"},
      {"docs/e.txt", "docs/e.txt"},
      {"sub/./", "sub/"},
  };
  std::vector<TRawZipEntry> entries;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    // Each file holds its own stored name as content, so a read shows which entry the listed name
    // led to.
    entries.push_back(StoredRawZipEntry(c.Stored, c.Stored.ends_with('/') ? "" : c.Stored));
    expected.push_back(c.Listed);
  }
  const std::string path = WriteRawZip(folder, "x.zip", entries);
  const auto zip = New<TQelZipFile>(path);
  // Implied folders follow in the order in which entries first need them. "docs/" comes after
  // "Docs/" because "docs/../c.txt" does not count as lying in docs; only "docs/e.txt" brings it
  // in.
  for (const char* implied : {"etc/", "Docs/", "docs/"}) expected.push_back(implied);
  EXPECT_EQ(NamesOf(*zip), expected);
  for (const auto& c : cases) {
    if (!c.Listed.empty() && !c.Listed.ends_with('/')) {
      EXPECT_EQ(ContentOf(*zip, c.Listed), c.Stored) << c.Listed;
    }
  }
  EXPECT_EQ(zip->GetFileName(4), "/etc/y.txt") << "a stored entry's own name stays";

  // "etc/" is only implied, by an entry stored as "/etc/y.txt". Renaming works on the listed name,
  // so the entry becomes "config/y.txt" and keeps its content.
  zip->Rename("etc/", "config");
  EXPECT_EQ(ContentOf(*zip, "config/y.txt"), "/etc/y.txt");
  zip->Delete("config/");
  zip->Delete("c.txt");
  const std::vector<std::string> left = StoredNamesOf(path);
  EXPECT_EQ(std::count(left.begin(), left.end(), "config/y.txt"), 0);
  EXPECT_EQ(std::count(left.begin(), left.end(), "docs/../c.txt"), 0);
  // Two of the nine entries are gone, the one below config/ and the one listed as "c.txt". The
  // entries with an empty listed name survive each rewrite.
  EXPECT_EQ(left.size(), std::size(cases) - 2);
}

// A local header, a directory record and their names already take 87 bytes for this entry, so the
// first 60 bytes end inside the directory and before the end record. The constructor does not open
// the file; the error comes from the first use.
TEST(QelZipFile, AFileThatIsNoArchiveRaises618) {
  const TTemporaryFolder folder;
  const struct {
    const char* Name;
    std::string Content;
  } cases[] = {{"text.zip", "no archive at all"},
               {"cut.zip", BuildRawZip({StoredRawZipEntry("a.txt", "a")}).substr(0, 60)}};
  for (const auto& c : cases) {
    const auto zip = New<TQelZipFile>(folder.WriteFile(c.Name, c.Content));
    EXPECT_EQ(OSErrorOf([&] { (void)zip->GetFileNames(); }), 618u) << c.Name;
  }
}

// Each entry is spoiled in one way after it was built: a method without a decoder, the encryption
// flag, a checksum off by one bit, and plain text declared as deflated data of 100 bytes.
TEST(QelZipFile, EntryFailuresBecomeOSErrors) {
  const TTemporaryFolder folder;
  auto unsupported = StoredRawZipEntry("implode.txt", "data");
  unsupported.Method = 6;
  auto encrypted = StoredRawZipEntry("secret.txt", "data");
  encrypted.Flags = zipformat::kFlagEncrypted;
  auto badCrc = StoredRawZipEntry("crc.txt", "data");
  badCrc.Crc ^= 1;
  auto damaged = StoredRawZipEntry("deflated.txt", "this is no deflate stream");
  damaged.Method = zipformat::kMethodDeflated;
  damaged.Size = 100;
  const struct {
    TRawZipEntry Entry;
    std::uint32_t Code;
    std::string Message;
  } cases[] = {
      {unsupported, 13,
       "The following file could not be accessed because the compression method of the ZIP file is unsupported: "
       "implode.txt"},
      {encrypted, 1244, ""},
      {badCrc, 13, ""},
      {damaged, 13, ""},
  };
  for (const auto& c : cases) {
    const auto zip = New<TQelZipFile>(WriteRawZip(folder, c.Entry.Name + ".zip", {c.Entry}));
    std::string message;
    EXPECT_EQ(OSErrorOf([&] { (void)zip->GetStream(c.Entry.Name); }, &message), c.Code) << c.Entry.Name;
    // Only the unsupported method has a message of its own; for the others the text must be the
    // standard one for the code with the entry name.
    EXPECT_EQ(message, c.Message.empty() ? EOSError(c.Code, c.Entry.Name).Message() : c.Message);
  }
}

TEST(QelZipFile, TimesOfEntriesAndFolders) {
  const TTemporaryFolder folder;
  std::string bytes = BuildRawZip({StoredRawZipEntry("a/x.txt", "x"), StoredRawZipEntry("b.txt", "b")});
  // The second entry's date: no month.
  const std::size_t secondCentral = bytes.find("PK\x01\x02", bytes.find("PK\x01\x02") + 1);
  // In a central directory record the date takes bytes 14 and 15. Month and day become 0, which is
  // no valid date, so asking for the time has to fail.
  bytes[secondCentral + 14] = 0;
  bytes[secondCentral + 15] = 0;
  const auto zip = New<TQelZipFile>(folder.WriteFile("x.zip", bytes));
  EXPECT_EQ(zip->GetLastModified(0).ToLocal(), EncodeDateTime(1980, 1, 1, 0, 0, 0, 0));
  EXPECT_EQ(OSErrorOf([&] { (void)zip->GetLastModified(1); }), 1901u);
  EXPECT_EQ(zip->GetFileName(2), "a/");
  // Position 2 is the implied "a/", which has no time of its own and takes that of "a/x.txt".
  EXPECT_EQ(zip->GetLastModified(2), zip->GetLastModified(0));
}

// After every change the archivers find a sound archive, and what it holds reads back.
TEST(QelZipFile, ChangedArchivesPassTheArchivers) {
  const auto& fixtures = TZipFixtures::Get();
  for (const char* label : {"zip", "zip-stream", "python-zip64", "python-stream", "7z-PPMd", "wavpack"}) {
    SCOPED_TRACE(label);
    const TTemporaryFolder folder;
    const auto& fixture = fixtures.Archive(label);
    const std::string path = CopyOfFixture(folder, label);
    auto zip = New<TQelZipFile>(path);
    std::map<std::string, std::string> expected = fixture.Files;
    zip->Add(fixtures.SourceFolder + "/a.txt", "new/a.txt");
    expected["new/a.txt"] = fixtures.Sources.at("a.txt");
    // A folder keeps its own name below the target, so docs/a comes to lie at imported/docs/a and
    // not at imported/a.
    zip->Add(fixtures.SourceFolder + "/docs", "imported");
    for (const auto& [name, content] : fixtures.Sources)
      if (name.starts_with("docs/")) expected["imported/" + name] = content;
    zip->CreateFolder("x", "made/b");
    zip->Delete("a.txt");
    expected.erase("a.txt");
    // The wavpack fixture has no docs folder, so its sound folder is renamed instead.
    const std::string renamedFrom = expected.contains("docs/sub/b.bin") ? "docs/" : "sound/";
    zip->Rename(renamedFrom, "papers");
    std::map<std::string, std::string> renamed;
    // Only a leading match is replaced: "docs/sub/b.bin" becomes "papers/sub/b.bin", while
    // "imported/docs/sub/b.bin" stays.
    for (const auto& [name, content] : expected)
      renamed[name.starts_with(renamedFrom) ? "papers/" + name.substr(renamedFrom.size()) : name] = content;

    // 7z knows no WavPack, unzip neither PPMd nor WavPack.
    if (std::string_view(label) != "wavpack") {
      const auto seven = RunZipTool("7z t " + ZipTestQuote(path));
      EXPECT_EQ(seven.ExitCode, 0) << seven.Output;
    }
    if (std::string_view(label) != "7z-PPMd" && std::string_view(label) != "wavpack") {
      const auto unzip = RunZipTool("unzip -t " + ZipTestQuote(path));
      EXPECT_EQ(unzip.ExitCode, 0) << unzip.Output;
    }
    const auto info = RunZipTool("zipinfo -v " + ZipTestQuote(path));
    // The added folder entries must carry 0x10 and the added files 0x20 in the form that zipinfo
    // reads.
    EXPECT_NE(info.Output.find("MS-DOS file attributes (10 hex):                dir"), std::string::npos) << info.Output;
    EXPECT_NE(info.Output.find("MS-DOS file attributes (20 hex):                arc"), std::string::npos) << info.Output;

    // A new instance has no open archive and no name list yet, so everything below comes from the
    // file on disk.
    zip = New<TQelZipFile>(path);
    const std::vector<std::string> names = NamesOf(*zip);
    const std::set<std::string> nameSet(names.begin(), names.end());
    for (const auto& [name, content] : renamed) {
      ASSERT_TRUE(nameSet.contains(name)) << name;
      EXPECT_TRUE(ContentOf(*zip, name) == content) << name;
    }
    for (const char* folderName : {"made/", "made/b/", "made/b/x/", "imported/docs/", "imported/docs/sub/", "papers/"})
      EXPECT_TRUE(nameSet.contains(folderName)) << folderName;
    EXPECT_FALSE(nameSet.contains("a.txt"));
    EXPECT_FALSE(nameSet.contains(renamedFrom));
  }
}

TEST(QelZipFile, AddingAnExistingNameReplacesTheEntry) {
  const TTemporaryFolder folder;
  const std::string path = WriteRawZip(folder, "x.zip", {StoredRawZipEntry("a.txt", "old"), StoredRawZipEntry("b.txt", "b")});
  const auto zip = New<TQelZipFile>(path);
  zip->Add(folder.WriteFile("a.txt", "new content"), "");
  // The old entry is dropped and the new one goes to the end, so a.txt moves from position 0 to
  // position 1.
  EXPECT_EQ(NamesOf(*zip), (std::vector<std::string>{"b.txt", "a.txt"}));
  EXPECT_EQ(ContentOf(*zip, "a.txt"), "new content");
  EXPECT_TRUE(zip->GetAttributes(1).Contains(5)) << "a new file carries the archive attribute";
}

// Takes a folder and a file from another archive, then a file and a folder from the archive that
// is being changed. In the last two the source path leads into the very file that the change
// replaces.
TEST(QelZipFile, AddingFromThisArchiveAndFromAnother) {
  const TTemporaryFolder folder;
  const std::string other = WriteRawZip(folder, "other.zip",
                                        {StoredRawZipEntry("lib/x.txt", "x"), StoredRawZipEntry("lib/deep/y.txt", "y"),
                                         StoredRawZipEntry("single.txt", "single")});
  const std::string path = WriteRawZip(folder, "x.zip", {StoredRawZipEntry("docs/a.txt", "a")});
  const auto zip = New<TQelZipFile>(path);
  zip->Add(other + "/lib", "");
  zip->Add(other + "/single.txt", "copied/single.txt");
  zip->Add(path + "/docs/a.txt", "b.txt");
  zip->Add(path + "/docs", "backup");
  const std::map<std::string, std::string> expected = {
      {"docs/a.txt", "a"}, {"lib/x.txt", "x"}, {"lib/deep/y.txt", "y"}, {"copied/single.txt", "single"},
      {"b.txt", "a"},      {"backup/docs/a.txt", "a"}};
  for (const auto& [name, content] : expected) EXPECT_EQ(ContentOf(*zip, name), content) << name;
  const std::vector<std::string> stored = StoredNamesOf(path);
  // Both source archives only imply these folders; adding them has to write real folder entries.
  for (const char* folderName : {"lib/", "lib/deep/", "backup/", "backup/docs/"})
    EXPECT_NE(std::find(stored.begin(), stored.end(), folderName), stored.end()) << folderName;
}

TEST(QelZipFile, CreateFolderAddsTheMissingParents) {
  const TTemporaryFolder folder;
  const std::string path = WriteRawZip(folder, "x.zip", {StoredRawZipEntry("a/", "")});
  const auto zip = New<TQelZipFile>(path);
  zip->CreateFolder("x", "a/b");
  // "a/" is already there and must not be stored twice; only "a/b/" and "a/b/x/" are new.
  EXPECT_EQ(StoredNamesOf(path), (std::vector<std::string>{"a/", "a/b/", "a/b/x/"}));
  for (const int index : {1, 2}) EXPECT_EQ(zip->GetAttributes(index), TAttributes().Include(kDirectoryBit));
}

TEST(QelZipFile, ANewArchiveIsMadeByTheFirstChange) {
  const TTemporaryFolder folder;
  const auto zip = New<TQelZipFile>(folder / "new.zip");
  // The file does not exist yet, which counts as an empty archive and not as an error.
  EXPECT_TRUE(NamesOf(*zip).empty());
  zip->CreateFolder("docs", "");
  EXPECT_EQ(NamesOf(*zip), std::vector<std::string>{"docs/"});
  EXPECT_EQ(RunZipTool("unzip -t " + ZipTestQuote(folder / "new.zip")).ExitCode, 0);
}

// Names are matched whole: a name that merely begins with another is a different entry.
TEST(QelZipFile, DeleteTakesTheNameOrTheFolderBelowIt) {
  const std::vector<std::string> stored = {"report.txt", "report.txt.bak", "docs/a.txt", "docs/sub/b.txt",
                                           "docsold/c.txt"};
  const struct {
    std::string Deleted;
    std::vector<std::string> Left;
  } cases[] = {
      {"report.txt", {"report.txt.bak", "docs/a.txt", "docs/sub/b.txt", "docsold/c.txt"}},
      {"docs", {"report.txt", "report.txt.bak", "docsold/c.txt"}},
      {"docs/", {"report.txt", "report.txt.bak", "docsold/c.txt"}},
      {"docs/sub/b.txt", {"report.txt", "report.txt.bak", "docs/a.txt", "docsold/c.txt"}},
      {"rep", {"report.txt", "report.txt.bak", "docs/a.txt", "docs/sub/b.txt", "docsold/c.txt"}},
  };
  for (const auto& c : cases) {
    const TTemporaryFolder folder;
    std::vector<TRawZipEntry> entries;
    for (const auto& name : stored) entries.push_back(StoredRawZipEntry(name, name));
    const auto zip = New<TQelZipFile>(WriteRawZip(folder, "x.zip", entries));
    zip->Delete(c.Deleted);
    std::vector<std::string> left;
    // Implied folders are listed after the stored entries and would differ from case to case, so
    // only files are collected.
    for (int i = 0; i < static_cast<int>(NamesOf(*zip).size()); ++i)
      if (!zip->IsFolder(i)) left.push_back(zip->GetFileName(i));
    EXPECT_EQ(left, c.Left) << c.Deleted;
  }
}

// The second "docs" in "docs/sub/docs/x.txt" and the name "docsold" must stay untouched. In the
// second case the folder is only implied, and the new name "more" is placed inside its parent
// docs.
TEST(QelZipFile, RenameReplacesOnlyTheLeadingName) {
  const std::vector<std::string> stored = {"docs/", "docs/a.txt", "docs/sub/docs/x.txt", "docsold/c.txt",
                                           "report.txt", "report.txt.bak"};
  const struct {
    std::string Old;
    std::string New;
    std::vector<std::string> Expected;
  } cases[] = {
      {"docs/", "papers",
       {"papers/", "papers/a.txt", "papers/sub/docs/x.txt", "docsold/c.txt", "report.txt", "report.txt.bak"}},
      {"docs/sub/", "more",
       {"docs/", "docs/a.txt", "docs/more/docs/x.txt", "docsold/c.txt", "report.txt", "report.txt.bak"}},
      {"report.txt", "summary.txt",
       {"docs/", "docs/a.txt", "docs/sub/docs/x.txt", "docsold/c.txt", "summary.txt", "report.txt.bak"}},
  };
  for (const auto& c : cases) {
    const TTemporaryFolder folder;
    std::vector<TRawZipEntry> entries;
    for (const auto& name : stored) entries.push_back(StoredRawZipEntry(name, name.ends_with('/') ? "" : name));
    const auto zip = New<TQelZipFile>(WriteRawZip(folder, "x.zip", entries));
    zip->Rename(c.Old, c.New);
    std::vector<std::string> names = NamesOf(*zip);
    // Cuts off the implied folders, which stand behind the six stored entries.
    names.resize(c.Expected.size());
    EXPECT_EQ(names, c.Expected) << c.Old;
    // A rename keeps the archive order, so position 2 is the same entry before and after, and its
    // content is still the old name.
    EXPECT_EQ(ContentOf(*zip, c.Expected[2]), stored[2]) << "renamed entries keep their content";
  }
}

TEST(QelZipFile, RenameOntoAnotherEntryIsRefused) {
  const TTemporaryFolder folder;
  const std::string path =
      WriteRawZip(folder, "x.zip", {StoredRawZipEntry("a.txt", "a"), StoredRawZipEntry("b.txt", "b")});
  const std::string before = ReadZipTestFile(path);
  const auto zip = New<TQelZipFile>(path);
  EXPECT_EQ(OSErrorOf([&] { zip->Rename("a.txt", "b.txt"); }), 183u);
  // Compares the whole file byte by byte: a refused rename must not even rewrite the archive with
  // the same entries.
  EXPECT_EQ(ReadZipTestFile(path), before);
}

TEST(QelZipFile, ExtractRestoresPathsInsideTheFolderOnly) {
  const auto& fixtures = TZipFixtures::Get();
  const TTemporaryFolder folder;
  const auto zip = New<TQelZipFile>(fixtures.Archive("zip").Path);
  // The "*" in the mask also runs across "/", so "docs/sub/b.bin" is extracted as well. The folder
  // "out" does not exist yet and is made on the way.
  zip->Extract(folder / "out", "docs/*");
  for (const auto& [name, content] : fixtures.Sources) {
    const std::string path = folder / ("out/" + name);
    EXPECT_EQ(std::filesystem::exists(path), name.starts_with("docs/")) << name;
    if (name.starts_with("docs/")) {
      EXPECT_TRUE(ReadZipTestFile(path) == content) << name;
    }
  }

  for (const char* hostile : {"../evil.txt", "docs/../../evil.txt", "/tmp/evil.txt"}) {
    const TTemporaryFolder other;
    const auto slip = New<TQelZipFile>(WriteRawZip(
        other, "slip.zip", {StoredRawZipEntry("good.txt", "good"), StoredRawZipEntry(hostile, "evil")}));
    std::filesystem::create_directory(other / "out");
    // The error comes after the good entry was written, so the call reports a failure and still
    // leaves good.txt in the folder.
    EXPECT_NE(OSErrorOf([&] { slip->Extract(other / "out", "*"); }), 0u) << hostile;
    EXPECT_EQ(FilesBelow(other / "out"), std::set<std::string>{"good.txt"}) << hostile;
    // From "out", both relative names would end up at this path.
    EXPECT_FALSE(std::filesystem::exists(other / "evil.txt")) << hostile;
  }
}

// Archivers that start every name with "./" (bsdtar run on ".") store the
// folder itself as "./": it is skipped, and the archive extracts as unzip
// extracts it.
TEST(QelZipFile, ExtractSkipsTheEntryOfTheFolderItself) {
  const TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "src/docs");
  testing::WriteZipTestFile(folder / "src/a.txt", "alpha");
  testing::WriteZipTestFile(folder / "src/docs/b.txt", "beta");
  const auto made = RunZipTool("cd " + ZipTestQuote(folder / "src") + " && bsdtar -a -cf ../dot.zip .");
  ASSERT_EQ(made.ExitCode, 0) << made.Output;
  // Makes sure that the archive starts with the entry this test is about; otherwise the extraction
  // below would prove nothing.
  ASSERT_EQ(StoredNamesOf(folder / "dot.zip").front(), "./");
  const auto unzipped =
      RunZipTool("unzip -q " + ZipTestQuote(folder / "dot.zip") + " -d " + ZipTestQuote(folder / "unzip"));
  ASSERT_EQ(unzipped.ExitCode, 0) << unzipped.Output;

  const auto zip = New<TQelZipFile>(folder / "dot.zip");
  EXPECT_EQ(OSErrorOf([&] { zip->Extract(folder / "out", "*"); }), 0u);
  EXPECT_EQ(FilesBelow(folder / "out"), FilesBelow(folder / "unzip"));
  EXPECT_EQ(ReadZipTestFile(folder / "out/docs/b.txt"), "beta");
}

// Each entry is judged on its own: what stays inside the folder is written,
// what would leave it is not, and the error names only the latter.
TEST(QelZipFile, ExtractRefusesEntriesThatLeaveTheFolderOneByOne) {
  const TTemporaryFolder folder;
  std::vector<TRawZipEntry> entries;
  for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
           {"./", ""}, {"./a.txt", "a"}, {"../up.txt", "up"}, {"docs/..", ""}, {"docs/../b.txt", "b"},
           {"/abs.txt", "abs"}, {"sub/../../up2.txt", "up2"}, {"c.txt", "c"}})
    entries.push_back(StoredRawZipEntry(name, content));
  const std::string path = WriteRawZip(folder, "x.zip", entries);
  std::filesystem::create_directory(folder / "out");
  std::string message;
  EXPECT_EQ(OSErrorOf([&] { New<TQelZipFile>(path)->Extract(folder / "out", "*"); }, &message), 5u);
  EXPECT_EQ(FilesBelow(folder / "out"), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
  for (const char* refused : {"../up.txt", "/abs.txt", "sub/../../up2.txt"})
    EXPECT_NE(message.find(refused), std::string::npos) << message;
  for (const char* skipped : {"./a.txt", "docs/.."}) EXPECT_EQ(message.find(skipped), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(folder / "up.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "up2.txt"));
}

// A change that fails half way leaves the old archive and no other file behind.
TEST(QelZipFile, AFailedChangeLosesNothing) {
  const TTemporaryFolder folder;
  std::string bytes = BuildRawZip({StoredRawZipEntry("good.txt", "good"), StoredRawZipEntry("bad.txt", "bad")});
  // The second local header loses its signature; only copying it fails.
  bytes[bytes.find("PK\x03\x04", 1) + 3] = 0x7F;
  const std::string path = folder.WriteFile("x.zip", bytes);
  const auto zip = New<TQelZipFile>(path);
  // Deleting good.txt means copying bad.txt into the new archive, and that is where it fails.
  EXPECT_EQ(OSErrorOf([&] { zip->Delete("good.txt"); }), 13u);
  EXPECT_EQ(ReadZipTestFile(path), bytes);
  std::vector<std::string> files;
  for (const auto& item : std::filesystem::directory_iterator(folder.Path())) files.push_back(item.path().string());
  // The half-written new archive must be gone as well.
  EXPECT_EQ(files, std::vector<std::string>{path});
  // The same instance has to go on working with the old archive after the failure.
  EXPECT_EQ(ContentOf(*zip, "good.txt"), "good");
}

// Readers on several threads while another thread changes the archive: each
// read finds the entry whatever archive file is current, and no change is lost.
TEST(QelZipFile, ReadersAndAChangeOnSeveralThreads) {
  const TTemporaryFolder folder;
  const std::string text(100000, 'z');
  const auto zip = New<TQelZipFile>(
      WriteRawZip(folder, "x.zip", {StoredRawZipEntry("a.txt", text), StoredRawZipEntry("docs/b.txt", "b")}));
  constexpr int kFolders = 8;
  std::atomic<int> wrongReads{0};
  testing::RunConcurrently(4, [&](int thread) {
    if (thread == 0) {
      for (int i = 0; i < kFolders; ++i) zip->CreateFolder("f" + std::to_string(i), "");
      return;
    }
    for (int i = 0; i < 20; ++i) {
      if (ContentOf(*zip, thread % 2 == 0 ? "a.txt" : "docs/b.txt") != (thread % 2 == 0 ? text : "b")) ++wrongReads;
      // The list holds at least a.txt, docs/b.txt and the implied docs/, so fewer than 3 names
      // would mean a list seen half built.
      if (zip->GetFileNames()->size() < 3) ++wrongReads;
    }
  });
  EXPECT_EQ(wrongReads.load(), 0);
  const std::vector<std::string> names = NamesOf(*zip);
  // Each change starts from the archive that the one before left; a change based on an outdated
  // copy would lose an earlier folder.
  for (int i = 0; i < kFolders; ++i)
    EXPECT_NE(std::find(names.begin(), names.end(), "f" + std::to_string(i) + "/"), names.end()) << i;
}

}  // namespace
}  // namespace qel
