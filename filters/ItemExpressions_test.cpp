/*
 * Runs the attribute, preset and link expressions against fake items and checks match values,
 * reasons, text forms, cloning and storage. The attribute tests set the bits on the item directly
 * and need no files. The link tests build real symbolic links and .lnk files in a temporary
 * folder, because that expression follows links on disk. Most tests walk a table of cases and name
 * the current one with SCOPED_TRACE, so a failure shows which row it came from.
 */
#include "filters/ItemExpressions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/files/FilesTesting.h"
#include "core/text/Utf8.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/ExpressionTesting.h"
#include "filters/FilterTesting.h"
#include "filters/MultiExpression.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TFakeFilterItem;
constexpr auto kItemMatch = TMatchResultValue::Match;
constexpr auto kItemNoMatch = TMatchResultValue::NoMatch;

// Readonly 0, hidden 1, system 2, directory 4, reparse point 10, offline 12, streams 15.
TAttributes AttributeBits(std::initializer_list<int> bits) {
  TAttributes attributes;
  for (const int bit : bits) attributes.Include(bit);
  return attributes;
}

// An item whose attribute column and scanned attributes hold the bits.
std::shared_ptr<TFakeFilterItem> ItemWithAttributes(const std::string& path, std::initializer_list<int> bits) {
  const TAttributes attributes = AttributeBits(bits);
  // The folder flag follows bit 4, so IsFolder() agrees with the attribute bits.
  auto item = New<TFakeFilterItem>(path, attributes.Contains(4));
  item->Attributes = attributes;
  // Matches reads the column value while other code may ask for GetAttributes(); setting both from
  // one source keeps them equal.
  item->SetPlain(TViewType::vt_Attributes, attributes.Bits());
  return item;
}

// One match: the expression, the item it is given, and the expected value and reason text of the
// result.
struct TAttributeCase {
  const char* name;
  TExpressionPtr expression;
  std::shared_ptr<TFakeFilterItem> item;
  TMatchResultValue value;
  std::string reason;
};

TEST(ItemExpressions, AttributeTestsAndPresets) {
  // Builds a fresh expression over bits 1 and 2, whose values add up to 6.
  const auto hiddenSystem = [](bool negated) { return New<TAttributeExpression>(AttributeBits({1, 2}), negated); };
  // The item with bits 1, 2 and 5 has the word 2 + 4 + 32 = 38; masked with 6 it leaves 6, so the
  // whole set is present. The item with bit 1 leaves 2 and fails both the plain and the negated
  // form, which shows that negation means "none of them". Bit 31 shares nothing with the set, so
  // the negated form matches. For a match the reason is the display text of the expression, and
  // for a failure it is "No match".
  const TAttributeCase cases[] = {
      {"hidden and system", hiddenSystem(false), ItemWithAttributes("/d/a", {1, 2, 5}), kItemMatch,
       "Attributes [HS] set"},
      {"only hidden", hiddenSystem(false), ItemWithAttributes("/d/a", {1}), kItemNoMatch, "No match"},
      {"negated: hidden and system", hiddenSystem(true), ItemWithAttributes("/d/a", {1, 2}), kItemNoMatch, "No match"},
      {"negated: only hidden", hiddenSystem(true), ItemWithAttributes("/d/a", {1}), kItemNoMatch, "No match"},
      {"negated: neither", hiddenSystem(true), ItemWithAttributes("/d/a", {0, 5}), kItemMatch,
       "Attributes [HS] not set"},
      {"unknown attributes are no attributes", hiddenSystem(true), ItemWithAttributes("/d/a", {31}), kItemMatch,
       "Attributes [HS] not set"},
      {"offline preset: online file", New<TSkipOfflineFilesExpression>(), ItemWithAttributes("/d/a", {5}), kItemMatch,
       "Skip offline files"},
      {"offline preset: offline file", New<TSkipOfflineFilesExpression>(), ItemWithAttributes("/d/a", {5, 12}),
       kItemNoMatch, "No match"},
      {"files only: file", New<TFilesAndFoldersExpression>(TFilesFolders::ffFilesOnly), ItemWithAttributes("/d/a", {}),
       kItemMatch, "Include files only"},
      {"files only: folder", New<TFilesAndFoldersExpression>(TFilesFolders::ffFilesOnly),
       ItemWithAttributes("/d/a", {4}), kItemNoMatch, "No match"},
      {"folders only: folder", New<TFilesAndFoldersExpression>(TFilesFolders::ffFoldersOnly),
       ItemWithAttributes("/d/a", {4, 1}), kItemMatch, "Include folders only"},
      {"folders only: file", New<TFilesAndFoldersExpression>(TFilesFolders::ffFoldersOnly),
       ItemWithAttributes("/d/a", {1}), kItemNoMatch, "No match"},
  };
  for (const TAttributeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TMatchResultPtr result = c.expression->Matches(*c.item);
    EXPECT_EQ(result->Value(), c.value);
    EXPECT_EQ(result->ToString(), c.reason);
  }

  // The empty set is skipped: an AND of it alone has nothing to test.
  const auto both = New<TFilesAndFoldersExpression>(TFilesFolders::ffFilesAndFolders);
  EXPECT_TRUE(both->IsEmpty());
  // Combined alone, the empty set leaves the AND without a condition to test, and such an AND
  // reports no match, although the empty set by itself would match.
  EXPECT_EQ(TMultiExpression::Combine<TExpressionAnd>({both})->Matches(*ItemWithAttributes("/d/a", {}))->Value(),
            kItemNoMatch);
}

// Expected renderings of one expression. An empty query means that the set has no form for a
// remote search.
struct TAttributeTextCase {
  const char* name;
  TExpressionPtr expression;
  std::string display;
  std::string canonical;
  std::string query;
  nlohmann::json json;
};

TEST(ItemExpressions, AttributeTextForms) {
  // The JSON values are the attribute words in decimal: bits 0 and 15 give 1 + 32768 = 32769, bit
  // 12 gives 4096 and bit 4 gives 16. The presets differ from a plain set in their display text,
  // while their canonical text still shows the letters and the negation. A query appears just for
  // the rows that hold the folder bit.
  const TAttributeTextCase cases[] = {
      {"set",
       New<TAttributeExpression>(AttributeBits({1, 2}), false),
       "Attributes [HS] set",
       "Attributes [HS] set",
       "",
       {{"property", "Attributes"}, {"operator", "Like"}, {"value", "6"}}},
      {"not set",
       New<TAttributeExpression>(AttributeBits({0, 15}), true),
       "Attributes [RZ] not set",
       "Attributes [RZ] not set",
       "",
       {{"property", "Attributes"}, {"operator", "NotLike"}, {"value", "32769"}}},
      {"offline preset",
       New<TSkipOfflineFilesExpression>(),
       "Skip offline files",
       "Attributes [O] not set",
       "",
       {{"property", "Attributes"}, {"operator", "NotLike"}, {"value", "4096"}}},
      {"files only",
       New<TFilesAndFoldersExpression>(TFilesFolders::ffFilesOnly),
       "Include files only",
       "Attributes [D] not set",
       "(IsContainer=false)",
       {{"property", "Attributes"}, {"operator", "NotLike"}, {"value", "16"}}},
      {"folders only",
       New<TFilesAndFoldersExpression>(TFilesFolders::ffFoldersOnly),
       "Include folders only",
       "Attributes [D] set",
       "(IsContainer=true)",
       {{"property", "Attributes"}, {"operator", "Like"}, {"value", "16"}}},
      {"files and folders",
       New<TFilesAndFoldersExpression>(TFilesFolders::ffFilesAndFolders),
       "Include files and folders",
       "Attributes [] set",
       "",
       {{"property", "Attributes"}, {"operator", "Like"}, {"value", "0"}}},
  };
  for (const TAttributeTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ExpectExpressionTexts(*c.expression, c.display, c.canonical, c.query, c.json);
  }
}

TEST(ItemExpressions, ValuesNegationCloningAndMetaInformation) {
  const auto expression = New<TAttributeExpression>(AttributeBits({1, 2}), false);
  EXPECT_EQ(expression->ValuesText(), "Hidden, System");
  // Lower case and any order are accepted, and the new letters replace hidden and system instead
  // of joining them.
  expression->SetValuesText("rh");
  EXPECT_EQ(expression->Attributes(), AttributeBits({0, 1}));
  // A repeated letter and an unknown one are both refused.
  EXPECT_THROW(expression->SetValuesText("HH"), EConvertError);
  EXPECT_THROW(expression->SetValuesText("HX"), EConvertError);
  // The set is now bits 0 and 1; stream data is needed once bit 15 is included.
  EXPECT_FALSE(expression->RequiresLinkAndStreamData());
  EXPECT_TRUE(New<TAttributeExpression>(AttributeBits({15}), false)->RequiresLinkAndStreamData());

  expression->Negate();
  EXPECT_TRUE(expression->Negated());
  // Both the negation and the active flag now differ from their initial state, so the clone has to
  // carry them over.
  expression->SetActive(false);
  EXPECT_TRUE(expression->Clone()->Equals(expression.get()));
  // Same bits on both sides; the negation alone makes them unequal.
  EXPECT_FALSE(expression->Equals(New<TAttributeExpression>(AttributeBits({0, 1}), false).get()));
  // Bit and negation are the same here, so the difference lies in the class: a preset does not
  // equal the plain expression that tests the same thing.
  EXPECT_FALSE(New<TAttributeExpression>(AttributeBits({4}), true)
                   ->Equals(New<TFilesAndFoldersExpression>(TFilesFolders::ffFilesOnly).get()));

  const auto offline = New<TSkipOfflineFilesExpression>();
  EXPECT_THROW(offline->Negate(), EInvalidOperation);
  // The refused call must leave the negation as the constructor set it.
  EXPECT_TRUE(offline->Negated());
  EXPECT_TRUE(offline->Clone()->Equals(offline.get()));

  const auto filesOnly = New<TFilesAndFoldersExpression>(TFilesFolders::ffFilesOnly);
  EXPECT_TRUE(filesOnly->ExcludesFolders());
  EXPECT_FALSE(filesOnly->RequiresFolderValues());
  EXPECT_EQ(filesOnly->Cost(), 6);
  // Negated, it tests for folders, and says so.
  filesOnly->Negate();
  // The kind is derived from the folder bit and the negation, so flipping the negation turns files
  // only into folders only, and the folder exclusion and the text follow.
  EXPECT_EQ(filesOnly->FilesAndFolders(), TFilesFolders::ffFoldersOnly);
  EXPECT_FALSE(filesOnly->ExcludesFolders());
  EXPECT_EQ(filesOnly->ToString(), "Include folders only");
  // The clone of the negated object must equal one built directly as folders only.
  EXPECT_TRUE(filesOnly->Clone()->Equals(New<TFilesAndFoldersExpression>(TFilesFolders::ffFoldersOnly).get()));
}

// Stored inside an AND, so that each class is found by its stored name.
std::shared_ptr<TExpressionAnd> StoredAndReadBack(const TExpressionPtr& expression) {
  // Wraps the expression so that reading has to create the child itself, instead of filling an
  // object whose class the test already chose.
  const auto tree = TMultiExpression::Combine<TExpressionAnd>({expression});
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  WriteObjectToWriter(tree, *store, "Filter");
  // Starts from an empty AND, so whatever it holds afterwards came from the store.
  auto read = New<TExpressionAnd>();
  // A failed read is reported with EXPECT, because the ASSERT macros return without a value and
  // cannot be used in a function that returns one.
  EXPECT_TRUE(ReadObjectFromReader(read, *store, "Filter"));
  return read;
}

TEST(ItemExpressions, StoredAndReadBackEqual) {
  // Carries two settings away from their defaults, so the round trip covers more than a freshly
  // built link expression.
  auto inactiveLink = New<TInvalidShortcutExpression>();
  inactiveLink->Negate();
  inactiveLink->SetActive(false);
  // Has at least one object of each class registered for storage. Bit 31 is included in the first
  // set to show that a bit with no known attribute survives the round trip.
  const TExpressionPtr expressions[] = {
      New<TAttributeExpression>(AttributeBits({1, 2, 31}), true),
      New<TSkipOfflineFilesExpression>(),
      New<TFilesAndFoldersExpression>(TFilesFolders::ffFilesOnly),
      New<TFilesAndFoldersExpression>(TFilesFolders::ffFoldersOnly),
      New<TFilesAndFoldersExpression>(TFilesFolders::ffFilesAndFolders),
      New<TInvalidShortcutExpression>(),
      inactiveLink,
  };
  for (const TExpressionPtr& expression : expressions) {
    SCOPED_TRACE(expression->ToCanonicalString());
    const auto read = StoredAndReadBack(expression);
    // Stops here if the count is wrong, since the child pointer below would stay null with an
    // empty tree.
    ASSERT_EQ(read->Count(), 1);
    TExpressionPtr child;
    // The tree is read by iteration; with exactly one child, the last one assigned is that child.
    for (const TExpressionPtr& each : *read) child = each;
    EXPECT_TRUE(child->Equals(expression.get()));
    EXPECT_EQ(child->ToString(), expression->ToString());
    EXPECT_EQ(child->ToCanonicalString(), expression->ToCanonicalString());
  }
}

// Checks that the kind survives storage. It is not stored as such but worked out from the set and
// the negation that were read back.
TEST(ItemExpressions, FoldersOnlyReadBackStillIncludesFolders) {
  for (const TFilesFolders kind :
       {TFilesFolders::ffFilesOnly, TFilesFolders::ffFoldersOnly, TFilesFolders::ffFilesAndFolders}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const auto stored = New<TFilesAndFoldersExpression>(kind);
    const auto read = StoredAndReadBack(stored);
    // Engines leave folders out of the whole search when a tree excludes them.
    EXPECT_EQ(read->ExcludesFolders(), kind == TFilesFolders::ffFilesOnly);
    std::shared_ptr<TFilesAndFoldersExpression> child;
    // The cast also checks the class: if the child came back as a plain attribute expression, the
    // pointer would be null.
    for (const TExpressionPtr& each : *read) child = std::dynamic_pointer_cast<TFilesAndFoldersExpression>(each);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->FilesAndFolders(), kind);
    // Cloning after reading shows that the clone takes over the restored set and negation, not the
    // defaults of a new object.
    EXPECT_TRUE(child->Clone()->Equals(stored.get()));
  }
}

// --- Invalid links ---

// A .lnk file whose target is the text of its environment block.
std::string ShortcutToText(std::string_view target) {
  // The header fields add up to the size written first: 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 2 + 10 =
  // 76, or 0x4C. Changing the length of one of them would shift the data block behind the header.
  std::string bytes;
  testing::Put32(bytes, 0x4C);
  const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  bytes.append(reinterpret_cast<const char*>(clsid), 16);
  testing::Put32(bytes, 0x80);  // IsUnicode
  testing::Put32(bytes, 0x20);
  bytes.append(24, '\0');
  testing::Put32(bytes, 0);
  testing::Put32(bytes, 0);
  testing::Put32(bytes, 1);
  testing::Put16(bytes, 0);
  bytes.append(10, '\0');
  // The block size counts itself, the signature and both text fields: 4 + 4 + 260 + 520 = 788, or
  // 0x314.
  testing::Put32(bytes, 0x314);
  testing::Put32(bytes, 0xA0000001);  // environment variable data block
  std::string ansi(target);
  // Pads to the fixed field width. Resizing also cuts, so a target has to stay below 260 bytes to
  // keep a closing zero.
  ansi.resize(260, '\0');
  bytes += ansi;
  std::string unicode;
  for (const char16_t unit : Utf8ToUtf16(target)) testing::Put16(unicode, unit);
  // 520 bytes hold 260 UTF-16 units, the same number of characters as the field before it.
  unicode.resize(520, '\0');
  bytes += unicode;
  // A zero size ends the list of data blocks.
  testing::Put32(bytes, 0);
  return bytes;
}

// reparsePoint is what the fake scan reports about the path, not what is on disk, so the two can
// be made to disagree. invalid is the expected finding.
struct TLinkCase {
  const char* name;
  std::string path;
  bool reparsePoint;
  bool invalid;
};

TEST(ItemExpressions, InvalidLinksOnDisk) {
  const testing::TTemporaryFolder folder;
  const std::string present = folder.WriteFile("present.txt", "x");
  // Creates the link and returns its path, so a table row can do both in one expression. symlink()
  // does not require the target to exist, which is how the dangling links are made.
  const auto link = [&](const char* name, const std::string& target) {
    const std::string path = folder / name;
    EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
    return path;
  };
  const auto shortcut = [&](const char* name, const std::string& target) {
    return folder.WriteFile(name, ShortcutToText(target));
  };
  // One variable points to the folder and the other is removed for the duration of the test, so
  // that its text stays unexpanded and the target still holds a percent sign.
  const testing::TScopedEnvironment variable("TOLVANE_LINK_TEST_FOLDER", folder.Path());
  const testing::TScopedEnvironment unset("TOLVANE_LINK_TEST_UNSET", std::nullopt);

  // Links that step out of a linked folder with "..": out of the real folder.
  EXPECT_EQ(::mkdir((folder / "real").c_str(), 0755), 0);
  EXPECT_EQ(::mkdir((folder / "real/deep").c_str(), 0755), 0);
  // Reached through linkdir, the link "up" lies in real/deep, so "../target.txt" means
  // real/target.txt, which exists. Dropping ".." from the path as text would look for target.txt
  // in the temporary folder itself, where there is none.
  folder.WriteFile("real/target.txt", "x");
  (void)link("real/deep/up", "../target.txt");
  (void)link("real/deep/up-gone", "../gone.txt");
  (void)link("linkdir", folder / "real/deep");

  // Building the table creates the remaining links and shortcuts, so they are on disk before the
  // first match. Rows with a URL, a network share, an unset variable or a missing .lnk file expect
  // "not invalid", because no local target can be looked up for them. The unmarked dangling link
  // expects the same: without bit 10 the expression does not read the link at all.
  const TLinkCase cases[] = {
      {"relative link out of a linked folder", folder / "linkdir/up", true, false},
      {"relative link out of a linked folder to a missing file", folder / "linkdir/up-gone", true, true},
      {"link to a missing file", link("dangling", folder / "missing.txt"), true, true},
      {"relative link to a missing file", link("relative", "missing.txt"), true, true},
      {"link to a file", link("good", present), true, false},
      {"relative link to a file", link("good-relative", "present.txt"), true, false},
      {"link to a link to a missing file", link("chain", folder / "dangling"), true, true},
      {"link to a folder", link("to-folder", folder.Path()), true, false},
      {"link to a URL", link("url", "smb://host/share/missing.txt"), true, false},
      {"link with a variable", link("percent", "%TOLVANE_LINK_TEST_UNSET%/missing.txt"), true, false},
      {"dangling link that the scan did not mark as one", folder / "dangling", false, false},
      {"plain file", present, false, false},
      {"shortcut to a missing file", shortcut("missing.lnk", folder / "missing.txt"), false, true},
      {"shortcut to a file, upper-case extension", shortcut("PRESENT.LNK", present), false, false},
      {"shortcut through a variable to a missing file",
       shortcut("variable.lnk", "%TOLVANE_LINK_TEST_FOLDER%/missing.txt"), false, true},
      {"shortcut through a variable to a file", shortcut("variable-ok.lnk", "${TOLVANE_LINK_TEST_FOLDER}/present.txt"),
       false, false},
      {"shortcut with an unset variable", shortcut("unset.lnk", "%TOLVANE_LINK_TEST_UNSET%\\a.txt"), false, false},
      {"shortcut to a web page", shortcut("web.lnk", "https://example.com/a.txt"), false, false},
      {"shortcut to a network share", shortcut("share.lnk", "\\\\server\\share\\a.txt"), false, false},
      {"missing shortcut file", folder / "gone.lnk", false, false},
  };
  // The same two expressions serve every row, so the reasons checked below also cover a result
  // that is reused from an earlier match.
  const auto plain = New<TInvalidShortcutExpression>();
  const auto negated = New<TInvalidShortcutExpression>();
  // Negated before the first match, because the reason text is built then.
  negated->Negate();
  for (const TLinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The constructor fills the full path column, which is where the expression takes the path
    // from.
    const auto item = New<TFakeFilterItem>(c.path);
    // Bit 10 marks a reparse point. Rows without it keep an empty attribute set.
    if (c.reparsePoint) item->Attributes = AttributeBits({10});
    const TMatchResultPtr result = plain->Matches(*item);
    EXPECT_EQ(result->Value(), c.invalid ? kItemMatch : kItemNoMatch);
    EXPECT_EQ(result->ToString(), c.invalid ? "Link with invalid target" : "No match");
    // Here negation is the exact opposite, unlike with attribute sets, so exactly one of the two
    // expressions matches each row.
    const TMatchResultPtr opposite = negated->Matches(*item);
    EXPECT_EQ(opposite->Value(), c.invalid ? kItemNoMatch : kItemMatch);
    EXPECT_EQ(opposite->ToString(), c.invalid ? "No match" : "Is not: Link with invalid target");
  }
}

TEST(ItemExpressions, InvalidLinkTextsAndMetaInformation) {
  const auto expression = New<TInvalidShortcutExpression>();
  // Negated first, to show that both texts stay the same under negation; it appears in the reason
  // of a match instead.
  expression->Negate();
  EXPECT_EQ(expression->ToString(), "Link with invalid target");
  EXPECT_EQ(expression->ToCanonicalString(), "Link with invalid target");
  // The cast to void discards a result that is marked nodiscard.
  EXPECT_THROW((void)expression->ToSearchQuery(), EInvalidOperation);
  EXPECT_THROW((void)expression->ToJSON(), EInvalidOperation);
  EXPECT_EQ(expression->Cost(), 34);
  EXPECT_TRUE(expression->Clone()->Equals(expression.get()));
  // The new expression differs from this one in its negation.
  EXPECT_FALSE(expression->Equals(New<TInvalidShortcutExpression>().get()));
  // The interface is found by a cast at run time, so the test checks that both classes still
  // derive from it.
  EXPECT_NE(dynamic_cast<const IStaticExpression*>(expression.get()), nullptr);
  EXPECT_NE(dynamic_cast<const IStaticExpression*>(New<TSkipOfflineFilesExpression>().get()), nullptr);
}

}  // namespace
}  // namespace qel
