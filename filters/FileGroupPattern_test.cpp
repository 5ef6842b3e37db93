/*
 * Builds patterns from group names and checks which masks they take over, what they match and when
 * they notice a change of the groups. The groups come from a registered provider, which is shared
 * state: a test registers one for its own scope, and has to do so before it makes a pattern,
 * because the constructor already looks the group up. The last tests match one pattern from many
 * threads and store and read patterns by their class name.
 */
#include "filters/FileGroupPattern.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "columns/ShellColumnId.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/RTTIUtils.h"
#include "core/xml/XMLFileStream.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/FileTypeGroups.h"
#include "filters/FileTypeGroupsTesting.h"
#include "filters/PatternMatchingEx.h"
#include "tests/ConcurrentTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TShellColumnId FileGroupTarget() { return TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileType); }

// The lookup happens within this call. A group registered or renamed afterwards is not seen until
// the pattern is updated or validated.
std::shared_ptr<TFileGroupPattern> GroupPattern(const std::string& name,
                                                TPatternType type = TPatternType::ptyInclude) {
  return New<TFileGroupPattern>(name, FileGroupTarget(), type);
}

TEST(FileGroupPatternTest, DefaultsTargetTheFileGroupColumn) {
  const auto pattern = New<TFileGroupPattern>();
  // Compared with literal values, because the helper that the constructor itself uses would hide a
  // change of the column id.
  EXPECT_EQ(pattern->GetTarget(),
            TShellColumnId(GuidLiteral("{B0461F53-EAF6-4DA1-B879-BEA641BF670E}"), 56));
  EXPECT_EQ(pattern->GetPatternType(), TPatternType::ptyInclude);
  EXPECT_EQ(pattern->PatternClass(), TPatternClass::pcWildcard);
  EXPECT_TRUE(pattern->GetActive());
  EXPECT_EQ(pattern->GetPattern(), "");
  // A pattern without text skips the lookup, so there is no failed search to report.
  EXPECT_EQ(pattern->ErrorMessage(), "");

  const auto made = std::dynamic_pointer_cast<TFileGroupPattern>(TRTTI::CreateInstance("TFileGroupPattern"));
  ASSERT_NE(made, nullptr) << "creatable by its stored class name";
  EXPECT_EQ(made->GetTarget(), FileGroupTarget());
}

TEST(FileGroupPatternTest, MatchesWhatTheNamedGroupsMasksMatch) {
  const testing::TScopedFileTypeGroupsProvider provider(New<TVZFileTypes>());
  const auto images = GroupPattern("images");
  EXPECT_TRUE(images->IsValid());
  EXPECT_EQ(images->ErrorMessage(), "");
  const auto group = CurrentFileTypeGroups()->FindGroup("Images");
  std::string masks;
  // Joins the masks as the lookup does, in the group's order with ";" between them and none in
  // front of the first.
  for (const std::string& mask : group->GetPatterns().Strings()) masks += (masks.empty() ? "" : ";") + mask;
  EXPECT_EQ(images->GetConvertedPattern(), masks);

  // "/photos/images" is no match for "Images": once the group is found, its masks replace the name
  // as the text to match.
  const struct {
    const char* Group;
    const char* Path;
    bool Matches;
  } cases[] = {
      {"Images", "/photos/Holiday.JPG", true},
      {"Images", "/photos/scan.tiff", true},
      {"Images", "/music/song.mp3", false},
      {"Images", "/photos/images", false},
      {"MS WORD", "/docs/letter.docx", true},
      {"ms word", "/docs/letter.doc", true},
      {"MS Word", "/docs/sheet.xlsx", false},
      {"Office", "/docs/sheet.xlsx", true},
      {"Software Development", "/src/page.cshtml", true},
      {"Software Development", "/src/page.xhtml", false},
  };
  for (const auto& c : cases) {
    const auto pattern = GroupPattern(c.Group);
    EXPECT_EQ(pattern->Matches(c.Path, false), c.Matches) << c.Group << " " << c.Path;
    // With true as second argument the exclude pattern gives the reverse answer: song.mp3 is false
    // for including "Images" and true for excluding it.
    EXPECT_EQ(GroupPattern(c.Group, TPatternType::ptyExclude)->Matches(c.Path, true), !c.Matches)
        << c.Group << " " << c.Path;
  }
}

TEST(FileGroupPatternTest, NameThatNoGroupHasIsNotValidAndStaysItsOwnWildcard) {
  const testing::TScopedFileTypeGroupsProvider provider(New<TVZFileTypes>());
  const auto pattern = GroupPattern("Holiday Pics");
  EXPECT_FALSE(pattern->IsValid());
  EXPECT_EQ(pattern->ErrorMessage(), "No file group found matching \"Holiday Pics\"");
  EXPECT_EQ(pattern->GetConvertedPattern(), "Holiday Pics");
  // The name has no "*", so as a wildcard it fits just a file called "Holiday Pics"; the
  // additional ".jpg" is already too much.
  for (const char* path : {"/photos/a.jpg", "/music/song.mp3", "/docs/Holiday Pics.jpg"})
    EXPECT_FALSE(pattern->Matches(path, false)) << path;
  EXPECT_TRUE(pattern->Matches("/docs/Holiday Pics", false));

  // The next lookup that finds a group clears the message.
  pattern->SetPattern("Audio");
  EXPECT_EQ(pattern->ErrorMessage(), "");
  EXPECT_TRUE(pattern->Matches("/music/song.mp3", false));
}

TEST(FileGroupPatternTest, WithoutProviderNoGroupIsFound) {
  // Guards the premise: a provider left registered by another test would make the checks below
  // meaningless.
  ASSERT_EQ(CurrentFileTypeGroups(), nullptr);
  const auto pattern = GroupPattern("Images");
  EXPECT_FALSE(pattern->IsValid());
  EXPECT_EQ(pattern->ErrorMessage(), "No file group found matching \"Images\"");
  EXPECT_FALSE(pattern->Matches("/photos/a.jpg", false));
}

TEST(FileGroupPatternTest, GroupChangesReachThePatternAtItsNextUpdate) {
  const auto groups = New<TFileTypeGroups>();
  const auto images = groups->AddGroup("Images", "*.jpg", "", "");
  const testing::TScopedFileTypeGroupsProvider provider(groups);
  const auto pattern = GroupPattern("Images");
  ASSERT_TRUE(pattern->Matches("/a.jpg", false));

  // The pattern took a joined copy of the masks when it was made, so the new mask reaches the
  // group but not yet the pattern.
  images->GetPatterns().Add("*.heic");
  EXPECT_FALSE(pattern->Matches("/b.heic", false)) << "nothing changes by itself";
  // Sets the type it already has; the update, and with it the lookup, runs all the same.
  pattern->SetPatternType(TPatternType::ptyInclude);
  EXPECT_TRUE(pattern->Matches("/b.heic", false));

  images->SetCaption("Pictures");
  // The old masks still work after the renaming. IsValid then looks for "Images" in vain and
  // leaves the pattern with its own text, which is why the same path fails afterwards.
  EXPECT_TRUE(pattern->Matches("/a.jpg", false));
  EXPECT_FALSE(pattern->IsValid());
  EXPECT_FALSE(pattern->Matches("/a.jpg", false));
  pattern->SetPattern("pictures");
  EXPECT_TRUE(pattern->Matches("/b.heic", false));

  // On the "File Group" target the masks are tested against the name and against its extension.
  images->GetPatterns().AssignFromString(".raw;Makefile");
  EXPECT_TRUE(pattern->IsValid());
  EXPECT_TRUE(pattern->Matches("/src/Makefile", false));
  EXPECT_TRUE(pattern->Matches("/photos/x.RAW", false));
  // The assignment replaced the whole list, so "*.jpg" is gone along with "*.heic".
  EXPECT_FALSE(pattern->Matches("/a.jpg", false));
}

TEST(FileGroupPatternTest, ManyThreadsMatchOnePattern) {
  const testing::TScopedFileTypeGroupsProvider provider(New<TStandardFileTypes>());
  const auto pattern = GroupPattern("Audio");
  std::atomic<int> matches{0};
  // Nothing edits the pattern while the threads run; matching may be shared, updating may not.
  testing::RunConcurrently(8, [&](int thread) {
    for (int index = 0; index < 500; ++index) {
      if (pattern->Matches("/music/" + std::to_string(thread) + (index % 2 == 0 ? ".mp3" : ".txt"), false))
        ++matches;
    }
  });
  // Of the 500 names per thread those with an even index end in .mp3, which makes 250 hits for
  // each of the 8 threads.
  EXPECT_EQ(matches.load(), 8 * 250);
}

TEST(FileGroupPatternTest, PatternListsStoreAndReadItByClass) {
  const testing::TScopedFileTypeGroupsProvider provider(New<TStandardFileTypes>());
  auto written = New<TPatternList>(false, TPatternType::ptyInclude, false);
  const auto temporary = GroupPattern("Temporary", TPatternType::ptyExclude);
  written->Add(temporary);
  written->Add(New<TWildcardPattern>("/data/*", TPatternType::ptyInclude));

  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  WriteObjectToWriter(written, *store, "Filter");
  const pugi::xml_node items = store->Document().document_element().child("Filter");
  EXPECT_STREQ(items.first_child().attribute("Type").value(), "TFileGroupPattern");
  // The group's name is stored, not its masks. Reading therefore looks the group up again and
  // needs the provider still registered.
  EXPECT_STREQ(items.first_child().child_value("Pattern"), "Temporary");

  const auto read = New<TPatternList>();
  ASSERT_TRUE(ReadObjectFromReader(read, *store, "Filter"));
  ASSERT_EQ(read->Count(false), 2u);
  const auto readPattern = std::dynamic_pointer_cast<TFileGroupPattern>(read->GetItem(0));
  ASSERT_NE(readPattern, nullptr);
  EXPECT_TRUE(readPattern->Equals(temporary.get(), true));
  EXPECT_EQ(readPattern->GetConvertedPattern(), temporary->GetConvertedPattern());
  EXPECT_TRUE(read->Matches("/data/report.txt"));
  EXPECT_FALSE(read->Matches("/data/report.bak"));

  // The XML element form names the class too.
  const testing::TTemporaryFolder tmp;
  const std::string file = tmp / "pattern.xml";
  {
    // The inner block destroys the stream before the file is loaded again, so that everything is
    // written by then.
    TXMLFileStream stream(file, false);
    stream.StartDocument();
    readPattern->WriteToXML(stream, "Pattern");
    stream.EndDocument();
  }
  pugi::xml_document document;
  ASSERT_TRUE(document.load_file(file.c_str()));
  const auto fromElement = TCustomPattern::CreateForXML(document.document_element());
  ASSERT_NE(std::dynamic_pointer_cast<TFileGroupPattern>(fromElement), nullptr);
  EXPECT_TRUE(fromElement->Matches("/x/y.tmp", false));
}

}  // namespace
}  // namespace qel
