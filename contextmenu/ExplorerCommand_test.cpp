/*
 * Checks how context-menu entries in a registry hive become titles, states, lists of commands and
 * argument vectors. Each test parses REGEDIT4 text through Hive, so no registry file on disk is
 * read; EntrySections writes the sections for a product entry. The parsed hive then goes one of
 * two ways: straight into a TCustomExplorerCommand for one named key, or into a factory whose
 * group picks the entries that belong to it and suit the selection.
 */
#include "contextmenu/ExplorerCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel::contextmenu {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Holds no root name: EntrySections puts HKEY_CURRENT_USER in front for the file text, while the
// command constructor takes the path below the root.
constexpr std::string_view kEntries = "SOFTWARE\\QEL Software\\Tolvane\\ContextMenu";
// The spelling matters: the entry with the same digits in lower case is not loaded by the
// product's factory.
constexpr std::string_view kOurGuid = "{24F6AE64-40A4-4EF1-82B3-089BBD61B978}";

// A REGEDIT4 section for an entry below the entries key.
std::string EntrySections(std::string_view name, std::string_view caption, std::string_view command,
                          std::string_view guid, std::string_view selectionType = "") {
  // Caption and command are inserted as they are, so a caller has to write a quote inside them
  // already escaped, as the raw strings below do.
  std::string text = "[HKEY_CURRENT_USER\\" + std::string(kEntries) + "\\" + std::string(name) + "]\n@=\"" +
                     std::string(caption) + "\"\n\"Icon\"=\"/opt/Apps/tolvane,0\"\n";
  // The GUID line is written even for an empty guid; the entry then has a GUID value without text,
  // not a missing value.
  text += "[HKEY_CURRENT_USER\\" + std::string(kEntries) + "\\" + std::string(name) + "\\command]\n@=\"" +
          std::string(command) + "\"\n\"GUID\"=\"" + std::string(guid) + "\"\n";
  // Left out when empty, which gives an entry that loads for one path and for several alike.
  if (!selectionType.empty()) text += "\"SelectionType\"=\"" + std::string(selectionType) + "\"\n";
  return text;
}

std::shared_ptr<const TUserHive> Hive(const std::string& sections) {
  return TUserHive::FromText("REGEDIT4\n\n" + sections);
}

std::vector<std::string> LoadedNames(const std::shared_ptr<const TUserHive>& hive, const TShellItems* selection) {
  // A new group for each call, so the names of one selection cannot mix with those loaded for
  // another.
  const auto group = ProductCommandFactory().CreateInstance(hive);
  group->LoadSubCommands(selection);
  std::vector<std::string> names;
  for (const auto& command : group->SubCommands()) names.push_back(command->Name());
  return names;
}

TEST(ExplorerCommandTest, TheCommandValueSplitsIntoProgramAndParameters) {
  struct TCase {
    std::string Command;
    std::string Program;
    std::string Params;
  };
  // The program keeps its quotes and the "%1" placeholder is dropped, because paths are added
  // later as arguments of their own. In the third case everything between the two, "/SEARCH /TABS
  // 7", stays together as one parameter text.
  const std::vector<TCase> cases{
      {R"(\"/opt/Apps/tolvane\" /START \"%1\")", "\"/opt/Apps/tolvane\"", "/START"},
      {R"(\"/opt/Apps/tolvane\" \"%1\")", "\"/opt/Apps/tolvane\"", ""},
      {R"(\"/opt/Apps/tolvane\" /SEARCH /TABS 7 \"%1\")", "\"/opt/Apps/tolvane\"", "/SEARCH /TABS 7"},
      {R"(/usr/bin/tolvane /IMPORT)", "/usr/bin/tolvane", "/IMPORT"},
      {R"(\"/opt/my apps/tolvane\")", "\"/opt/my apps/tolvane\"", ""},
  };
  for (const auto& test : cases) {
    const auto hive = Hive(EntrySections("E", "Caption", test.Command, kOurGuid));
    const TCustomExplorerCommand command(*hive, std::string(kEntries) + "\\", "E");
    EXPECT_EQ(command.Command(), test.Program) << test.Command;
    EXPECT_EQ(command.Params(), test.Params) << test.Command;
  }
}

TEST(ExplorerCommandTest, APercentSTitleShowsShortPathsWholeAndLongOnesByTheirOwnName) {
  const auto hive = Hive(EntrySections("E", "Search %s", R"(\"/p\")", kOurGuid));
  const TCustomExplorerCommand command(*hive, std::string(kEntries) + "\\", "E");
  struct TCase {
    TShellItems Selection;
    std::string Title;
  };
  // Only the first path counts. The second case has 20 characters and is shown whole, the third
  // has 27 and shrinks to its last name, "reports". An empty selection puts nothing in place of %s
  // but keeps the blank before it.
  const std::vector<TCase> cases{
      {{"/home/ann/docs"}, "Search /home/ann/docs"},
      {{"/home/ann/Dokument/ä"}, "Search /home/ann/Dokument/ä"},  // 20 characters, 21 bytes
      {{"/home/ann/documents/reports", "/x"}, "Search reports"},
      {{}, "Search "},
  };
  for (const auto& test : cases) {
    std::string title;
    EXPECT_EQ(command.GetTitle(&test.Selection, title), S_OK);
    EXPECT_EQ(title, test.Title);
  }
}

TEST(ExplorerCommandTest, SelectionTypeAndClassIdDecideWhichEntriesLoad) {
  // Each entry differs from "Any" in one respect that may decide its loading. The classic verb
  // "Verb" states its rule as MultiSelectModel, and the Folder verb "Any" repeats a name the
  // product's own entry already uses.
  const auto hive = Hive(EntrySections("Any", "a", R"(\"/p\")", kOurGuid) +
                         EntrySections("Single", "s", R"(\"/p\")", kOurGuid, "1") +
                         EntrySections("Several", "m", R"(\"/p\")", kOurGuid, "2") +
                         EntrySections("NoGuid", "n", R"(\"/p\")", "") +
                         EntrySections("Foreign", "f", R"(\"/p\")", "{11111111-2222-3333-4444-555555555555}") +
                         EntrySections("LowerCase", "l", R"(\"/p\")", "{24f6ae64-40a4-4ef1-82b3-089bbd61b978}") +
                         "[HKEY_CURRENT_USER\\Software\\Classes\\Directory\\shell\\Verb]\n@=\"v\"\n"
                         "\"MultiSelectModel\"=\"Single\"\n"
                         "[HKEY_CURRENT_USER\\Software\\Classes\\Directory\\shell\\Verb\\command]\n@=\"x\"\n"
                         "[HKEY_CURRENT_USER\\Software\\Classes\\Folder\\shell\\Any\\command]\n@=\"dup\"\n");
  const TShellItems one{"/a"};
  const TShellItems two{"/a", "/b"};
  // No selection loads the same entries as a single path. "NoGuid" counts as the product's own,
  // "Foreign" and "LowerCase" do not, and "Any" is listed once although two keys bear that name.
  EXPECT_THAT(LoadedNames(hive, nullptr), ElementsAre("Any", "NoGuid", "Single", "Verb"));
  EXPECT_THAT(LoadedNames(hive, &one), ElementsAre("Any", "NoGuid", "Single", "Verb"));
  // With two paths "Single" and "Verb" drop out and "Several" comes in, so a list loaded for one
  // selection must not be used for another.
  EXPECT_THAT(LoadedNames(hive, &two), ElementsAre("Any", "NoGuid", "Several"));

  // The file managers' files describe every entry with its selection rule.
  std::vector<std::string> described;
  for (const auto& entry : DescribeEntries(ProductCommandFactory(), *hive))
    described.push_back(entry.Name + ":" + entry.Title + ":" + entry.SelectionType);
  // No selection filters here, so "Single" and "Several" appear side by side. "Any" has the title
  // "a", so the product's entry wins over the Folder verb, and the verb's "Single" model is
  // reported as type 1.
  EXPECT_THAT(described, ElementsAre("Any:a:", "NoGuid:n:", "Several:m:2", "Single:s:1", "Verb:v:1"));

  // Another factory sees only its own entries and no classic verbs.
  const TExplorerCommandFactory other("{11111111-2222-3333-4444-555555555555}", "Other", "Tolvane", false);
  const auto group = other.CreateInstance(hive);
  group->LoadSubCommands(&one);
  ASSERT_EQ(group->SubCommands().size(), 1u);
  EXPECT_EQ(group->SubCommands().front()->Name(), "Foreign");
}

TEST(ExplorerCommandTest, TheGroupHidesWithoutEntriesAndSpeaksForASingleOne) {
  const TShellItems one{"/srv/data"};
  const auto empty = ProductCommandFactory().CreateInstance(Hive(""));
  // The 99 is no value the group reports here, so a call that left its output untouched would
  // show.
  std::uint32_t state = 99;
  std::uint32_t flags = 99;
  std::string text;
  std::shared_ptr<TExplorerCommandEnum> enumerator;
  // The group is asked without a LoadSubCommands before it, as in the rest of this test; it has to
  // find its entries by itself.
  EXPECT_EQ(empty->GetState(&one, false, state), S_OK);
  EXPECT_EQ(state, ECS_HIDDEN);
  EXPECT_EQ(empty->GetIcon(&one, text), E_NOTIMPL);
  // Having no entries is answered with S_FALSE and a null enumerator, so a caller has to compare
  // with S_OK before using it.
  EXPECT_EQ(empty->EnumSubCommands(enumerator), S_FALSE);
  EXPECT_EQ(enumerator, nullptr);
  EXPECT_EQ(empty->Invoke(&one), E_NOTIMPL);
  EXPECT_EQ(empty->GetFlags(flags), S_OK);
  EXPECT_EQ(flags, ECF_HASSUBCOMMANDS);
  EXPECT_EQ(empty->GetTitle(&one, text), S_OK);
  EXPECT_EQ(text, "Tolvane");

  const auto single =
      ProductCommandFactory().CreateInstance(Hive(EntrySections("E", "Open %s", R"(\"/p\")", kOurGuid)));
  // With exactly one entry the group answers with that entry's title, flags and icon and no longer
  // claims to have subcommands.
  EXPECT_EQ(single->GetTitle(&one, text), S_OK);
  EXPECT_EQ(text, "Open /srv/data");
  EXPECT_EQ(single->GetState(&one, false, state), S_OK);
  EXPECT_EQ(state, ECS_ENABLED);
  EXPECT_EQ(single->GetFlags(flags), S_OK);
  EXPECT_EQ(flags, ECF_DEFAULT);
  EXPECT_EQ(single->GetIcon(&one, text), S_OK);
  EXPECT_EQ(text, "/opt/Apps/tolvane,0");
}

TEST(ExplorerCommandTest, TheEnumeratorHandsOutOneCommandAtATime) {
  auto group = ProductCommandFactory().CreateInstance(
      Hive(EntrySections("A", "a", "x", kOurGuid) + EntrySections("B", "b", "x", kOurGuid)));
  std::shared_ptr<TExplorerCommandEnum> enumerator;
  ASSERT_EQ(group->EnumSubCommands(enumerator), S_OK);
  std::shared_ptr<TCustomExplorerCommand> command;
  std::uint32_t fetched = 9;
  // Five are asked for, but one call hands out one command and still answers S_OK; the caller
  // learns the real number from fetched.
  EXPECT_EQ(enumerator->Next(5, command, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(command->Name(), "A");
  EXPECT_EQ(enumerator->Skip(1), S_FALSE);  // beyond the last index: no move
  EXPECT_EQ(enumerator->Next(1, command, nullptr), S_OK);
  EXPECT_EQ(command->Name(), "B");
  // Both commands are used up, so fetched is set to 0 and does not keep the 1 of an earlier call.
  EXPECT_EQ(enumerator->Next(1, command, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(enumerator->Reset(), S_OK);
  // From index 0 a skip of 1 lands on index 1, which exists; the same skip from index 1 above
  // would have reached 2.
  EXPECT_EQ(enumerator->Skip(1), S_OK);
  EXPECT_EQ(enumerator->Next(1, command, nullptr), S_OK);
  EXPECT_EQ(command->Name(), "B");
  // Starts out non-null so that the check below proves that Clone clears its output when it
  // refuses.
  std::shared_ptr<TExplorerCommandEnum> clone = enumerator;
  EXPECT_EQ(enumerator->Clone(clone), E_POINTER);
  EXPECT_EQ(clone, nullptr);

  // The enumerator keeps the group and so the list it walks alive.
  const std::weak_ptr<TCustomExplorerCommandGroup> weak = group;
  group.reset();
  EXPECT_FALSE(weak.expired());
  EXPECT_EQ(enumerator->Reset(), S_OK);
  EXPECT_EQ(enumerator->Next(1, command, nullptr), S_OK);
  EXPECT_EQ(command->Name(), "A");
  // The last owner goes here: clone was cleared by the refused Clone, and command holds only an
  // entry, not the group.
  enumerator.reset();
  EXPECT_TRUE(weak.expired());
}

TEST(ExplorerCommandTest, ArgumentsAreTheWordsOfCommandAndParametersThenOnePerPath) {
  const auto hive = Hive(EntrySections("Start", "s", R"(\"/opt/my apps/tolvane\" /START \"%1\")", kOurGuid));
  const TCustomExplorerCommand command(*hive, std::string(kEntries) + "\\", "Start");
  // Quotes, blanks, shell characters and a switch-like tail have to reach the program unchanged
  // inside one argument each.
  const TShellItems paths{"/srv/a \"b\" $(touch x); c", "/srv/-x /IMPORT"};
  // The quotes around the program are gone here, although Command() keeps them; the blank in
  // "/opt/my apps" does not split the word.
  EXPECT_THAT(command.BuildArguments(&paths), ElementsAre("/opt/my apps/tolvane", "/START", paths[0], paths[1]));
  EXPECT_THAT(command.BuildArguments(nullptr), ElementsAre("/opt/my apps/tolvane", "/START"));

  const auto empty = Hive(EntrySections("Empty", "e", "", kOurGuid));
  const TCustomExplorerCommand none(*empty, std::string(kEntries) + "\\", "Empty");
  // Without a program there is nothing to put first, so BuildArguments throws, while Invoke
  // answers the same state with an error code.
  EXPECT_THROW((void)none.BuildArguments(&paths), std::runtime_error);
  EXPECT_EQ(none.Invoke(&paths), E_INVALIDARG);
}

}  // namespace
}  // namespace qel::contextmenu
