/*
 * Checks mask groups and their lists from single groups up to the stored form, the icon lookup,
 * the two built-in tables and the current-groups provider. Most list tests start from the same
 * three-group list and compare captions in order, or compare pointers where identity matters.
 * Stored forms are written to an XML store and read back into a list that already has other
 * content. The icon tests, the translation test and the provider test change process-wide state
 * and put it back before they end, so these tests must not run side by side in one process.
 */
#include "filters/FileTypeGroups.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <climits>
#include <map>
#include <span>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "columns/SystemImageList.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/RTTIUtils.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/FileTypeGroupsTesting.h"

namespace qel {
namespace {

using TGroupMasks = std::vector<std::string>;

// Reduces a list to its captions in list order, so that one comparison checks content, count and
// order together.
std::vector<std::string> GroupCaptions(const IFileTypeGroups& groups) {
  std::vector<std::string> captions;
  for (const auto& group : groups.ToArray()) captions.push_back(group->GetCaption());
  return captions;
}

// "Images", "Text", "Music": a small list in an order of its own.
std::shared_ptr<TFileTypeGroups> SmallGroupList() {
  // Sorted by caption the order would be Images, Music, Text. Keeping "Text" at 1 and "Music" at 2
  // lets a test notice an unwanted sort.
  auto groups = New<TFileTypeGroups>();
  groups->AddGroup("Images", "*.jpg;*.png", "Pictures", "*.jpg");
  groups->AddGroup("Text", "*.txt", "Plain text", "");
  groups->AddGroup("Music", "*.mp3;*.ogg", "Songs", "*.mp3");
  return groups;
}

// --- one group ---

TEST(FileTypeGroupsTest, GroupMasksComeFromTheTypedTextAndTheCaptionNamesThem) {
  // The blank after the comma must not end up in the second mask, or the comparison below fails.
  const auto group = New<TFileTypeGroup>("Images", "*.jpg, *.png", "Pictures", "*.jpg");
  EXPECT_EQ(group->GetPatterns().Strings(), (TGroupMasks{"*.jpg", "*.png"}));
  EXPECT_EQ(group->GetPatterns().Name(), "Images");
  EXPECT_FALSE(group->GetPatterns().EmptyPatternsMatchAll());
  // The new caption has to show in the mask list's name as well, because the group stores it
  // nowhere else.
  group->SetCaption("Pictures");
  EXPECT_EQ(group->GetPatterns().Name(), "Pictures");
  EXPECT_EQ(group->GetCaption(), "Pictures");

  // Only an entry that is exactly "*" makes a group match all files. "*.*" does not count, and
  // neither does a group without masks.
  const struct {
    const char* Masks;
    bool AllFiles;
  } cases[] = {{"*", true}, {"*.txt;*", true}, {"*.*", false}, {"*.jpg;*.png", false}, {"", false}};
  for (const auto& c : cases)
    EXPECT_EQ(New<TFileTypeGroup>("G", c.Masks, "", "")->IsAllFiles(), c.AllFiles) << c.Masks;
}

// --- the list ---

TEST(FileTypeGroupsTest, FindGroupIgnoresTheCaseOfAsciiLettersOnly) {
  auto groups = SmallGroupList();
  // The caption begins with the UTF-8 bytes C3 84; the lower-case letter is C3 A4.
  groups->AddGroup("\xC3\x84rger", "*.bad", "", "");  // "Ärger"
  for (const char* caption : {"images", "IMAGES", "Images"}) {
    ASSERT_NE(groups->FindGroup(caption), nullptr) << caption;
    EXPECT_EQ(groups->FindGroup(caption)->GetCaption(), "Images");
  }
  // The second bytes, 84 and A4, lie outside A to Z and are compared as they stand.
  EXPECT_EQ(groups->FindGroup("\xC3\xA4rger"), nullptr) << "\"ärger\" differs from \"Ärger\" beyond A to Z";
  // Here the first letter has the same bytes and only "rger" differs in case, so the group is
  // found.
  EXPECT_NE(groups->FindGroup("\xC3\x84RGER"), nullptr);
  // The whole caption has to be equal; a beginning of it is not enough.
  EXPECT_EQ(groups->FindGroup("Image"), nullptr);
  EXPECT_EQ(groups->FindGroup(""), nullptr);
}

TEST(FileTypeGroupsTest, AddGroupBeforeLastKeepsTheCatchAllGroupLast) {
  const auto standard = New<TStandardFileTypes>();
  // Taken before the insertion. With 18 groups, "Fonts" must land at 17 and the catch-all group
  // move to 18.
  const int count = standard->Count();
  standard->AddGroupBeforeLast(New<TFileTypeGroup>("Fonts", "*.ttf", "", ""));
  ASSERT_EQ(standard->Count(), count + 1);
  EXPECT_EQ(standard->GetItem(count - 1)->GetCaption(), "Fonts");
  EXPECT_EQ(standard->GetItem(count)->GetCaption(), "Miscellaneous Files");

  const auto empty = New<TFileTypeGroups>();
  empty->AddGroupBeforeLast(New<TFileTypeGroup>("Fonts", "*.ttf", "", ""));
  EXPECT_EQ(GroupCaptions(*empty), (std::vector<std::string>{"Fonts"}));
  // The null group is refused by Insert, which AddGroupBeforeLast calls.
  EXPECT_THROW(empty->AddGroupBeforeLast(nullptr), EArgumentNilException);
}

TEST(FileTypeGroupsTest, IndexOfMatchingGroupIsTheFirstMatchAndZeroForNone) {
  const auto standard = New<TStandardFileTypes>();
  const int last = standard->Count() - 1;
  // "mbox" and "inbox.mbox" both match the mask "*mbox", which has no dot, and "page.ascx" matches
  // "*ascx". "README" and "unknown.qqq" get past the other groups and end at the catch-all. The 0
  // for "song.mp3" is a real match with the first group.
  const struct {
    const char* Name;
    int Index;
  } cases[] = {
      {"song.mp3", 0},  {"SONG.MP3", 0},       {"clip.webm", 1},     {"photo.jpg", 2}, {"notes.txt", 11},
      {"mbox", 15},     {"inbox.mbox", 15},    {"page.ascx", 13},    {"README", last}, {"unknown.qqq", last},
  };
  for (const auto& c : cases) EXPECT_EQ(standard->IndexOfMatchingGroup(c.Name), c.Index) << c.Name;

  // Without a catch-all group a name that no group matches also answers 0.
  const auto small = SmallGroupList();
  // A true match at 2 shows that the 0 in the next check stands for "no match" and not for a
  // search that stops early.
  EXPECT_EQ(small->IndexOfMatchingGroup("song.mp3"), 2);
  EXPECT_EQ(small->IndexOfMatchingGroup("unknown.qqq"), 0);
  EXPECT_EQ(New<TFileTypeGroups>()->IndexOfMatchingGroup("a.txt"), 0);
}

TEST(FileTypeGroupsTest, ListOperationsHoldGroupsByReference) {
  const auto groups = SmallGroupList();
  // Kept as a pointer, so that later checks can ask for this very group.
  const auto text = groups->GetItem(1);
  EXPECT_EQ(groups->GetItem(-1), text) << "a read takes the absolute value of the index";
  EXPECT_EQ(groups->GetItem(-2)->GetCaption(), "Music");
  // Position 3 equals Count, one past the last group; -3 folds to the same position.
  EXPECT_THROW((void)groups->GetItem(3), EArgumentOutOfRangeException);
  EXPECT_THROW((void)groups->GetItem(-3), EArgumentOutOfRangeException);
  // The smallest int has no positive counterpart, so it must raise without being negated.
  EXPECT_THROW((void)groups->GetItem(INT_MIN), EArgumentOutOfRangeException);

  // Has the same texts and masks as the group at 1 but is another object.
  const auto lookalike = New<TFileTypeGroup>("Text", "*.txt", "Plain text", "");
  EXPECT_EQ(groups->IndexOf(text), 1);
  EXPECT_EQ(groups->IndexOf(lookalike), -1) << "an equal group is not the same group";
  EXPECT_FALSE(groups->Contains(lookalike));

  groups->SetItem(1, lookalike);
  EXPECT_EQ(groups->GetItem(1), lookalike);
  EXPECT_EQ(groups->Count(), 3);
  // Writing does not fold the sign: -1 raises here although GetItem(-1) reads the group at 1.
  EXPECT_THROW(groups->SetItem(-1, lookalike), EArgumentOutOfRangeException);
  EXPECT_THROW(groups->SetItem(0, nullptr), EArgumentNilException);

  // Position 3 is Count, so this appends. The list is then Images, the lookalike Text, Music and
  // the first Text; deleting position 0 leaves the three captions expected below.
  groups->Insert(3, text);
  groups->Delete(0);
  EXPECT_EQ(GroupCaptions(*groups), (std::vector<std::string>{"Text", "Music", "Text"}));
  // The list is back to three groups, so 4 lies beyond the append position, and 3 is no existing
  // group to delete.
  EXPECT_THROW(groups->Insert(4, text), EArgumentOutOfRangeException);
  EXPECT_THROW(groups->Delete(3), EArgumentOutOfRangeException);
}

TEST(FileTypeGroupsTest, ComparerOrdersCaptionsFoldingLatin1Only) {
  const auto comparer = New<TFileTypeGroupComparer>();
  // The comparer promises only a sign, so the result is brought down to -1, 0 or 1 before it is
  // compared. The two temporary groups live until the end of the full expression, long enough for
  // the call.
  const auto sign = [&comparer](const char* left, const char* right) {
    const int result =
        comparer->Compare(*New<TFileTypeGroup>(left, "", "", ""), *New<TFileTypeGroup>(right, "", "", ""));
    return (result > 0) - (result < 0);
  };
  // "Zip" after "audio" needs the folding: by plain codes "Z" (5A) comes before "a" (61) and the
  // sign would be -1.
  const struct {
    const char* Left;
    const char* Right;
    int Sign;
  } cases[] = {
      {"images", "IMAGES", 0},
      {"Audio", "audio files", -1},               // the shorter caption first
      {"Zip", "audio", 1},
      {"\xC3\x84pfel", "\xC3\xA4PFEL", 0},        // "Äpfel" and "äPFEL": folded below U+0100
      {"\xCE\xA9", "\xCF\x89", -1},               // "Ω" before "ω": by code above U+00FF
  };
  for (const auto& c : cases) EXPECT_EQ(sign(c.Left, c.Right), c.Sign) << c.Left << " / " << c.Right;
}

// Orders by the length of the caption, longest first.
class TLongestCaptionFirst : public TInterfacedObject, public virtual IFileTypeGroupComparer {
 public:
  [[nodiscard]] int Compare(const IFileTypeGroup& pLeft, const IFileTypeGroup& pRight) const override {
    // Right minus left, so a longer left caption gives a negative result and goes first: "Images"
    // against "Text" is 4 - 6 = -2. The sizes are cast before subtracting because an unsigned
    // difference would wrap around.
    return static_cast<int>(pRight.GetCaption().size()) - static_cast<int>(pLeft.GetCaption().size());
  }
};

TEST(FileTypeGroupsTest, SortUsesTheComparerTheListWasMadeWith) {
  auto byCaption = SmallGroupList();
  // In plain code order a lower-case "audio" would come last; with case ignored it comes first.
  byCaption->AddGroup("audio", "*.wav", "", "");
  byCaption->Sort();
  EXPECT_EQ(GroupCaptions(*byCaption), (std::vector<std::string>{"audio", "Images", "Music", "Text"}));

  const auto byLength = New<TFileTypeGroups>(New<TLongestCaptionFirst>());
  // Takes over the groups but not the comparer, so this list still sorts by length.
  byLength->AssignGroups(byCaption.get());
  byLength->Sort();
  // The lengths before sorting are 5, 6, 5 and 4. "Images" moves to the front, while "audio" and
  // "Music" tie and keep the order they had.
  EXPECT_EQ(GroupCaptions(*byLength), (std::vector<std::string>{"Images", "audio", "Music", "Text"}));
}

TEST(FileTypeGroupsTest, AssignGroupsMakesIndependentCopies) {
  const auto source = SmallGroupList();
  // Starts out with the product's own groups, so the count check also shows that assigning
  // replaces and does not append.
  const auto copy = New<TVZFileTypes>();
  copy->AssignGroups(source.get());
  ASSERT_EQ(copy->Count(), source->Count());
  for (int index = 0; index < source->Count(); ++index) {
    const auto original = source->GetItem(index);
    const auto copied = copy->GetItem(index);
    SCOPED_TRACE(original->GetCaption());
    // The pointers must differ while the contents below agree.
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->GetCaption(), original->GetCaption());
    EXPECT_EQ(copied->GetDescription(), original->GetDescription());
    EXPECT_EQ(copied->GetExtensionForIcon(), original->GetExtensionForIcon());
    EXPECT_EQ(copied->GetPatterns().Strings(), original->GetPatterns().Strings());
  }
  // Changes masks and caption of the copy; the source must show neither change.
  copy->GetItem(0)->GetPatterns().Add("*.gif");
  copy->GetItem(0)->SetCaption("Pictures");
  EXPECT_EQ(source->GetItem(0)->GetPatterns().Strings(), (TGroupMasks{"*.jpg", "*.png"}));
  EXPECT_EQ(source->GetItem(0)->GetCaption(), "Images");
  // The groups of the copy are other objects, and SameGroups compares references.
  EXPECT_FALSE(copy->SameGroups(source.get()));

  // From itself: copies of its own groups; from none: empty.
  const auto before = copy->ToArray();
  // The array taken before holds the old groups alive. Without it a new group could be given the
  // address of a freed one, and the pointer comparison below would mean nothing.
  copy->AssignGroups(copy.get());
  EXPECT_EQ(GroupCaptions(*copy), (std::vector<std::string>{"Pictures", "Text", "Music"}));
  EXPECT_NE(copy->GetItem(0), before[0]);
  copy->AssignGroups(nullptr);
  EXPECT_EQ(copy->Count(), 0);
}

TEST(FileTypeGroupsTest, SameGroupsComparesReferencesAndCount) {
  const auto groups = SmallGroupList();
  EXPECT_TRUE(groups->SameGroups(groups.get()));
  EXPECT_FALSE(groups->SameGroups(nullptr));

  const auto reordered = New<TFileTypeGroups>();
  // Adds the same group objects from last to first, giving Music, Text, Images.
  for (int index = groups->Count() - 1; index >= 0; --index) reordered->Add(groups->GetItem(index));
  EXPECT_TRUE(groups->SameGroups(reordered.get())) << "order does not count";

  // Removes "Music", which leaves two groups against three, so the count alone settles both
  // answers.
  reordered->Delete(0);
  EXPECT_FALSE(groups->SameGroups(reordered.get()));
  EXPECT_FALSE(reordered->SameGroups(groups.get()));
  // Only the other list's groups are looked up here: one of ours twice passes.
  reordered->Add(groups->GetItem(0));
  // The other list now holds Text, Images, Images: three entries, each found here. Asked the other
  // way round, "Music" is looked up among them and is missing.
  EXPECT_TRUE(groups->SameGroups(reordered.get()));
  EXPECT_FALSE(reordered->SameGroups(groups.get()));
}

// --- stored form ---

TEST(FileTypeGroupsTest, WritingAndReadingRestoresTheGroupsInOrder) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  const auto written = New<TVZFileTypes>();
  (void)written->GetItem(0)->GetSystemIconIndex();  // not stored
  // The backslash separates section levels, as the two nested elements looked up below show.
  written->WriteProperties(*store, "Options\\FileTypes");

  const pugi::xml_node section = store->Document().document_element().child("Options").child("FileTypes");
  // The stored name is that of the object's actual class, although the writing code is inherited
  // from TFileTypeGroups.
  EXPECT_STREQ(section.attribute("Type").value(), "TVZFileTypes");
  // Finds the item by caption, so the check does not depend on where the group stands in the
  // table.
  const pugi::xml_node office = section.find_child(
      [](pugi::xml_node item) { return std::string_view(item.child_value("Caption")) == "Office"; });
  std::vector<std::string> elements;
  for (const pugi::xml_node child : office.children()) elements.emplace_back(child.name());
  // The full list of elements also proves that the icon index asked for above was not written.
  EXPECT_EQ(elements, (std::vector<std::string>{"Caption", "Description", "ExtensionForIcon", "Patterns"}));
  EXPECT_STREQ(office.child("Patterns").first_child().child_value(), "*.123");

  // Begins with three groups of its own, which must be gone after reading. It is a plain
  // TFileTypeGroups: ReadProperties does not compare the stored class name with its own.
  const auto read = SmallGroupList();
  EXPECT_TRUE(read->ReadProperties(*store, "Options\\FileTypes"));
  ASSERT_EQ(GroupCaptions(*read), GroupCaptions(*written));
  for (int index = 0; index < written->Count(); ++index) {
    const auto original = written->GetItem(index);
    const auto restored = read->GetItem(index);
    SCOPED_TRACE(original->GetCaption());
    EXPECT_EQ(restored->GetDescription(), original->GetDescription());
    EXPECT_EQ(restored->GetExtensionForIcon(), original->GetExtensionForIcon());
    EXPECT_EQ(restored->GetPatterns().Strings(), original->GetPatterns().Strings());
  }
  // Each section that was entered must have been left again, or later relative paths would start
  // from the wrong place.
  EXPECT_EQ(store->ReadCurrentName(), "Root") << "the store is back where it started";

  // Writing again replaces what was there.
  SmallGroupList()->WriteProperties(*store, "Options\\FileTypes");
  // If the old items had stayed in the section, the twelve product groups would be read along with
  // these three.
  EXPECT_TRUE(read->ReadProperties(*store, "Options\\FileTypes"));
  EXPECT_EQ(GroupCaptions(*read), (std::vector<std::string>{"Images", "Text", "Music"}));
}

TEST(FileTypeGroupsTest, ReadingMissingOrPartialSections) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  // "Bare" has no masks, description or icon extension, "Logs" has masks only, and "NoGroups" is a
  // section without any item.
  store->Assign(R"(<Root><Groups Type="TFileTypeGroups">
      <Item><Caption>Bare</Caption></Item>
      <Item><Caption>Logs</Caption><Patterns Type="TStringList"><Item>*.log</Item><Item>*.1</Item></Patterns></Item>
    </Groups><NoGroups Type="TFileTypeGroups"/></Root>)");
  const auto groups = SmallGroupList();
  EXPECT_FALSE(groups->ReadProperties(*store, "Missing"));
  EXPECT_EQ(groups->Count(), 3) << "a missing section leaves the list";

  // "Logs" alone makes this true, because "Bare" has no "Patterns" section to read.
  EXPECT_TRUE(groups->ReadProperties(*store, "Groups"));
  ASSERT_EQ(GroupCaptions(*groups), (std::vector<std::string>{"Bare", "Logs"}));
  // A missing element leaves the text empty, and the group is added all the same.
  EXPECT_EQ(groups->GetItem(0)->GetDescription(), "");
  EXPECT_EQ(groups->GetItem(0)->GetPatterns().Count(), 0u);
  // The file has "*.log" first, but the mask list keeps its entries sorted.
  EXPECT_EQ(groups->GetItem(1)->GetPatterns().Strings(), (TGroupMasks{"*.1", "*.log"}));

  // Same answer as for the missing section, but this one was entered, so the old groups have been
  // cleared.
  EXPECT_FALSE(groups->ReadProperties(*store, "NoGroups"));
  EXPECT_EQ(groups->Count(), 0) << "an empty section empties the list";
}

// An options object with a group list as one of its options.
class TGroupsHolder : public TPersistent {
  QEL_PERSISTENT_CLASS(TGroupsHolder, TPersistent)

 public:
  static void DeclareProperties(TPropertyTable<TGroupsHolder>& table) {
    // The member is an interface pointer, so its declared type does not say which class to create
    // on reading; that has to come from the stored type name.
    table.Add("FileTypes", &TGroupsHolder::FileTypes);
  }
  std::shared_ptr<IFileTypeGroups> FileTypes;
};

TEST(FileTypeGroupsTest, StoredOptionIsRemadeAsTheClassItWasWrittenFrom) {
  // Runs with both built-in classes, so a reader that creates one fixed class fails in one of the
  // rounds.
  for (const bool product : {true, false}) {
    auto store = New<TXMLOptionsReaderWriter>("", "Root");
    const auto written = New<TGroupsHolder>();
    written->FileTypes = product ? std::shared_ptr<IFileTypeGroups>(New<TVZFileTypes>())
                                 : std::shared_ptr<IFileTypeGroups>(New<TStandardFileTypes>());
    // Makes the list differ from what the constructor fills in. Without this, an object that was
    // created but never read would pass the caption check.
    written->FileTypes->Delete(0);
    WriteObjectToWriter(written, *store, "Holder");

    const auto read = New<TGroupsHolder>();
    ASSERT_TRUE(ReadObjectFromReader(read, *store, "Holder"));
    ASSERT_NE(read->FileTypes, nullptr);
    // Asks the object behind the interface pointer for its class, since the pointer type is the
    // same in both rounds.
    const TClassInfo* readClass = ClassInfoOf(read->FileTypes.get());
    ASSERT_NE(readClass, nullptr);
    EXPECT_EQ(readClass->Name(), product ? "TVZFileTypes" : "TStandardFileTypes");
    EXPECT_EQ(GroupCaptions(*read->FileTypes), GroupCaptions(*written->FileTypes));
  }
}

// --- icons ---

// Installs an image list that knows the given names (anything else: -1) and
// counts the questions; the defaults come back at the end.
class TCountingImageList {
 public:
  // Both functions capture this object to record the questions, so it must stay at one address
  // while they are installed. That is why copying is deleted and the destructor takes them out
  // again. The map is captured by value and does not depend on the argument.
  explicit TCountingImageList(std::map<std::string, int> byExtension, int genericIcon) {
    TSystemImageListServices services;
    services.IndexFromPathByExt = [this, byExtension](std::string_view path, TQelImageListSize size) {
      // Recorded before the search, so names the list does not know are counted too.
      Questions.push_back(std::string(path));
      EXPECT_EQ(size, TQelImageListSize::si_Small);
      const auto known = byExtension.find(std::string(path));
      return known == byExtension.end() ? -1 : known->second;
    };
    services.IndexFromExtension = [this, genericIcon](std::string_view extension, TQelImageListSize, bool) {
      // The prefix tells this question apart from those asked by path, which are recorded as they
      // come.
      Questions.push_back("extension " + std::string(extension));
      return genericIcon;
    };
    SetSystemImageListServices(std::move(services));
  }
  ~TCountingImageList() { SetSystemImageListServices({}); }
  TCountingImageList(const TCountingImageList&) = delete;
  TCountingImageList& operator=(const TCountingImageList&) = delete;

  std::vector<std::string> Questions;
};

TEST(FileTypeGroupsTest, IconComesFromTheIconExtensionThenTheMasksThenTheGenericIcon) {
  // The recorded questions matter as much as the icon, as they show where the search stops. The
  // masks "*.aaa;*.wav;*.jpg" are asked in the order aaa, jpg, wav: aaa gives 0 and is passed
  // over, jpg gives 5, and wav is not asked.
  const struct {
    const char* Masks;
    const char* ExtensionForIcon;
    int Icon;
    std::vector<std::string> Questions;
  } cases[] = {
      // The icon extension decides alone, whatever the image list answers.
      {"*.jpg", "*.wav", 7, {"*.wav"}},
      {"*.jpg", "*.nothing", -1, {"*.nothing"}},
      // Masks in list order (sorted); an answer of 0 or less does not count.
      {"*.aaa;*.wav;*.jpg", "", 5, {"*.aaa", "*.jpg"}},
      {"*.wav;*.nothing", "", 7, {"*.nothing", "*.wav"}},
      {"*.aaa;*.nothing", "", 3, {"*.aaa", "*.nothing", "extension lxvbf_unknown_extension"}},
      {"", "", 3, {"extension lxvbf_unknown_extension"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Masks) + " / " + c.ExtensionForIcon);
    // Made anew for each case, so the questions start empty. "*.aaa" is known but has index 0, and
    // 3 is the generic icon.
    TCountingImageList images({{"*.wav", 7}, {"*.jpg", 5}, {"*.aaa", 0}}, 3);
    const auto group = New<TFileTypeGroup>("G", c.Masks, "", c.ExtensionForIcon);
    EXPECT_EQ(group->GetSystemIconIndex(), c.Icon);
    EXPECT_EQ(images.Questions, c.Questions);
  }
}

TEST(FileTypeGroupsTest, IconIsLookedUpOnceUntilReset) {
  TCountingImageList images({{"*.wav", 7}}, 3);
  const auto group = New<TFileTypeGroup>("Audio", "*.mp3", "", "*.wav");
  EXPECT_EQ(group->GetSystemIconIndex(), 7);
  EXPECT_EQ(group->GetSystemIconIndex(), 7);
  // Two calls but one question: the second answer came from the cache.
  EXPECT_EQ(images.Questions.size(), 1u);
  // Puts the cached index back to -1, so the next call asks a second time.
  group->ResetSystemIconIndex();
  EXPECT_EQ(group->GetSystemIconIndex(), 7);
  EXPECT_EQ(images.Questions.size(), 2u);

  // An index below 0 (no image list) is asked for again next time.
  const auto unknown = New<TFileTypeGroup>("Odd", "*.mp3", "", "*.odd");
  // Both calls reach the image list, since -1 is also the mark for "not looked up". That makes two
  // questions more, four in all.
  EXPECT_EQ(unknown->GetSystemIconIndex(), -1);
  EXPECT_EQ(unknown->GetSystemIconIndex(), -1);
  EXPECT_EQ(images.Questions.size(), 4u);
}

// --- the built-in tables ---

TEST(FileTypeGroupsTest, BuiltInTablesKeepTheirMasksAsWritten) {
  const auto standard = New<TStandardFileTypes>();
  ASSERT_EQ(standard->Count(), 18);
  EXPECT_EQ(GroupCaptions(*standard).front(), "Audio");
  // The last position of the 18; AddGroupBeforeLast relies on the catch-all group standing there.
  const auto catchAll = standard->GetItem(17);
  EXPECT_EQ(catchAll->GetCaption(), "Miscellaneous Files");
  EXPECT_EQ(catchAll->GetDescription(), "Unknown file types");
  EXPECT_TRUE(catchAll->IsAllFiles());
  EXPECT_FALSE(standard->FindGroup("Images")->IsAllFiles());

  const auto& mail = standard->FindGroup("Mail")->GetPatterns();
  // The mask has no dot, so a file named just "mbox" matches as well. Writing it as "*.mbox" would
  // lose that name.
  EXPECT_NE(mail.IndexOf("*mbox"), std::string::npos);
  EXPECT_EQ(mail.IndexOf("*.mbox"), std::string::npos);
  EXPECT_NE(standard->FindGroup("Internet")->GetPatterns().IndexOf("*ascx"), std::string::npos);
  // "*.~*" is written twice: the list keeps it once.
  EXPECT_EQ(standard->FindGroup("Temporary")->GetPatterns().Count(), 11u);
  EXPECT_EQ(standard->FindGroup("Software Development")->GetExtensionForIcon(), "");
  EXPECT_EQ(standard->FindGroup("Virtualization")->GetDescription(), "Files of Virtual PC, VMware, etc.");

  const auto product = New<TVZFileTypes>();
  EXPECT_EQ(GroupCaptions(*product),
            (std::vector<std::string>{"Audio", "Videos", "Images", "MS Word", "Excel", "PowerPoint", "PDF",
                                      "Compressed Files", "Software Development", "Office", "Text", "Internet"}));
  // With no catch-all group here, IndexOfMatchingGroup answers 0 for a name that nothing matches.
  for (const auto& group : product->ToArray()) EXPECT_FALSE(group->IsAllFiles()) << group->GetCaption();
  EXPECT_EQ(product->FindGroup("Videos")->GetExtensionForIcon(), "*.mp4");
  EXPECT_EQ(product->FindGroup("Software Development")->GetExtensionForIcon(), "*.ps1");
  // The masks come back sorted, whatever order the table has them in.
  EXPECT_EQ(product->FindGroup("Text")->GetPatterns().Strings(), (TGroupMasks{"*.csv", "*.log", "*.txt"}));

  // Returns a copy of the row. An unknown caption gives an empty row, whose masks then fail the
  // checks on the beginning and end.
  const auto definitionOf = [](std::span<const TFileTypeGroupDefinition> table, std::string_view caption) {
    for (const auto& definition : table)
      if (definition.Caption == caption) return definition;
    return TFileTypeGroupDefinition{};
  };
  // The view points at the text of the table and not into the returned row, so it stays usable
  // after that copy is gone.
  const std::string_view standardOffice = definitionOf(TStandardFileTypes::Definitions(), "Office").Masks;
  const std::string_view productOffice = definitionOf(TVZFileTypes::Definitions(), "Office").Masks;
  EXPECT_TRUE(standardOffice.starts_with("*.123;*.book;"));
  EXPECT_TRUE(standardOffice.ends_with("*.xlt;*.xlt?;"));
  // The two texts differ by the closing separator alone. It leaves an empty part that is dropped
  // when the text is split, so the mask lists compared next are equal.
  EXPECT_EQ(std::string(productOffice) + ";", standardOffice);
  EXPECT_EQ(product->FindGroup("Office")->GetPatterns().Strings(),
            standard->FindGroup("Office")->GetPatterns().Strings());
  EXPECT_TRUE(definitionOf(TStandardFileTypes::Definitions(), "System").Masks.ends_with(";*.vxd;*.wer"));
}

TEST(FileTypeGroupsTest, CaptionsAndDescriptionsAreTranslatedMasksAreNot) {
  // Puts brackets around each text it is given, which makes a translated text easy to tell from an
  // untouched one.
  SetTranslator([](std::string_view text) { return "<" + std::string(text) + ">"; });
  const auto standard = New<TStandardFileTypes>();
  const auto product = New<TVZFileTypes>();
  // Taken out before the checks. The groups were given their texts when they were made and keep
  // them.
  SetTranslator({});
  const auto audio = standard->GetItem(0);
  EXPECT_EQ(audio->GetCaption(), "<Audio>");
  EXPECT_EQ(audio->GetDescription(), "<Files containing music, sounds or playlists>");
  // The icon extension and the masks must come through without brackets, as a changed mask would
  // no longer match files.
  EXPECT_EQ(audio->GetExtensionForIcon(), "*.wav");
  EXPECT_NE(audio->GetPatterns().IndexOf("*.mp3"), std::string::npos);
  EXPECT_EQ(product->GetItem(3)->GetCaption(), "<MS Word>");
  // The stored caption is "<PDF>". The search ignores the case of the letters, and the brackets
  // have to be there.
  EXPECT_EQ(product->FindGroup("<pdf>")->GetDescription(), "<PDF files>");
}

// --- the provider ---

TEST(FileTypeGroupsTest, CurrentGroupsComeFromTheRegisteredProvider) {
  // Nothing is registered yet, so the answer is none. A provider left behind by another test would
  // show here.
  EXPECT_EQ(CurrentFileTypeGroups(), nullptr);
  {
    const auto groups = SmallGroupList();
    const testing::TScopedFileTypeGroupsProvider provider(groups);
    // The very list that was handed in comes back, not a copy.
    EXPECT_EQ(CurrentFileTypeGroups(), groups);
  }
  // The scope has ended and replaced its registration with one that yields no provider, which must
  // read the same as having none.
  EXPECT_EQ(CurrentFileTypeGroups(), nullptr);
}

}  // namespace
}  // namespace qel
