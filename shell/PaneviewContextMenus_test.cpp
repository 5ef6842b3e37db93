/*
 * Tests how a navigator builds, shows and runs shell context menus, with the shell replaced by
 * in-memory fakes. A fake folder hands out recording menus, a test collection passes its item
 * lists to that folder, and a scripted tracker stands in for the user by picking entries. A test
 * usually sets an object or a selection, queues choices in a script and shows the menu, then
 * compares the returned verb with what the recording menus, the collection or the event handlers
 * noted. The desktop folder source and the clipboard are set outside the fixture object, so SetUp
 * installs them and TearDown puts them back. The last test needs none of this and calls the
 * command helper directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/ShellErrors.h"
#include "model/ClipboardAccess.h"
#include "shell/ContextMenuTesting.h"
#include "shell/DesktopFolder.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListCollection.h"
#include "shell/MenuTrackerTesting.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellFolderTesting.h"
#include "shell/ShellUiSlots.h"

namespace qel {
namespace {

using testing::TFakeShellFolder;
using testing::TRecordingContextMenu;
using testing::TScopedMenuTracker;
using testing::TScriptedMenuTracker;

// A selection that serves its context menu from the folder over the items'
// own lists and records the commands it is given.
class TPaneviewTestCollection : public TInterfacedObject, public virtual IItemIdListCollection {
 public:
  explicit TPaneviewTestCollection(std::shared_ptr<IShellFolder> folder) : fFolder(std::move(folder)) {}

  void Add(const std::shared_ptr<IItemIdList>& item) override { fItems.push_back(item); }
  // Adding by text is ignored here, as it is in AddStrings; items enter through the two overloads
  // that take item lists.
  void Add(std::string_view) override {}
  // Items() returns a vector by value, so the loop walks a copy and would end even if a collection
  // were added to itself.
  void Add(const std::shared_ptr<IItemIdListCollection>& other) override {
    for (const auto& item : other->Items()) fItems.push_back(item);
  }
  void AddStrings(const std::vector<std::string>&) override {}
  std::int32_t Count() override { return static_cast<std::int32_t>(fItems.size()); }
  std::vector<std::shared_ptr<IItemIdList>> Items() override { return fItems; }
  // Copies the items' lists and asks the folder for one object covering them all. The folder's
  // source therefore sees the exact number of selected items, which the tests later read from
  // fMenuSizes. An empty collection asks with an empty list.
  std::shared_ptr<IInterface> GetUIObject(const TGUID& interfaceId) override {
    std::vector<TItemIdList> lists;
    for (const auto& item : fItems) lists.push_back(*item->WindowsPointer());
    std::shared_ptr<IInterface> object;
    CheckShellResult(fFolder->GetUIObjectOf(0, lists, interfaceId, object));
    return object;
  }
  void Clear() override { fItems.clear(); }
  // An index outside the list throws std::out_of_range. That includes negative ones, because the
  // cast turns -1 into a huge unsigned value.
  std::shared_ptr<IItemIdList> GetItem(std::int32_t index) override {
    return fItems.at(static_cast<std::size_t>(index));
  }
  // Both overloads record text in one list, so a test can compare commands without knowing which
  // was called. Clear leaves that list alone, so it can still be read once the items are gone.
  void InvokeCommand(const TShellCommand& command) override { Commands.push_back(command.ToCommand()); }
  void InvokeCommand(std::string_view verb) override { Commands.emplace_back(verb); }
  // The text depends on the current count: two items give "2 items", a line break and "selected".
  // A test that needs it must take it before the selection is emptied.
  std::string ToString() override { return std::to_string(fItems.size()) + " items\r\nselected"; }

  std::vector<std::string> Commands;

 private:
  std::shared_ptr<IShellFolder> fFolder;
  std::vector<std::shared_ptr<IItemIdList>> fItems;
};

// A folder of files whose context menus are recording menus: one new menu
// per request, kept with the number of items it was asked for.
class PaneviewMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two named files differ in SFGAO_CANDELETE, which lets a test tell a refused delete from
    // an allowed one.
    std::vector<TFakeShellFolder::TChild> children{{"a.txt", SFGAO_CANDELETE | SFGAO_STREAM},
                                                   {"locked.txt", SFGAO_STREAM}};
    // Creates f0 to f160, the names SelectItems builds, so a test can select up to 161 items that
    // exist in the folder.
    for (int index = 0; index < 161; ++index) children.push_back({"f" + std::to_string(index), SFGAO_CANDELETE});
    fFolder = std::make_shared<TFakeShellFolder>(std::move(children));
    // Runs for each object requested from the folder. It reads fMenusAvailable and fQueryResult at
    // that moment, so a test can change them after SetUp. When menus are unavailable it returns
    // null and records nothing.
    fFolder->UIObjectSource = [this](std::span<const TItemIdList> items, const TGUID&) -> std::shared_ptr<IInterface> {
      if (!fMenusAvailable) return nullptr;
      auto menu = std::make_shared<TRecordingContextMenu>();
      menu->QueryResult = fQueryResult;
      fMenus.push_back(menu);
      fMenuSizes.push_back(items.size());
      return menu;
    };
    SetDesktopFolderSource([folder = fFolder]() -> std::shared_ptr<IInterface> { return folder; });
    // Comes after the new source is set, so that a desktop folder obtained earlier is let go and
    // the next request goes to the fake.
    ReleaseDesktopFolder();
    fNavigator.SetShellFolder(fFolder);
    // Makes the navigator's selections test collections; Selection() relies on this for its cast.
    fNavigator.SetCollectionFactory([](const std::shared_ptr<IShellFolder>& folder) {
      return std::make_shared<TPaneviewTestCollection>(folder);
    });
    SetClipboardAccess(fClipboard);
  }
  void TearDown() override {
    SetClipboardAccess(nullptr);
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
  }

  // The program's menu: two entries around the anchor, with hints.
  void MakeOwnMenu() {
    // Own A is the one entry with a click handler, so choosing Own B leaves fOwnClicks as it was.
    fOwn.Items.Add("Own &A", kFirstOwnMenuId).OnClick = [this] { ++fOwnClicks; };
    // The part after the bar is the long text, and the hint test expects just "Does A" from it.
    fOwn.Items[0].HelpText = "A|Does A";
    fOwn.Items.Add("Anchor", kFirstOwnMenuId + 1);
    fOwn.Items.Add("Own &B", kFirstOwnMenuId + 2);
  }
  // Appends f0 up to f(count - 1) to whatever is already selected; it does not clear the selection
  // first.
  void SelectItems(int count) {
    const auto& selection = fNavigator.MultiObjects();
    for (int index = 0; index < count; ++index)
      selection->Add(TQelItemIdList::Create(TFakeShellFolder::ChildList("f" + std::to_string(index))));
  }
  // The interface is a virtual base of the test collection, so going down to it needs
  // dynamic_cast. A collection of another type would throw std::bad_cast here.
  TPaneviewTestCollection& Selection() { return dynamic_cast<TPaneviewTestCollection&>(*fNavigator.MultiObjects()); }
  std::string Show(TScriptedMenuTracker& script, TQelMenuItem* anchor = nullptr) {
    // The script lives on the caller's stack, so the shared pointer gets a deleter that does
    // nothing. The tracker is in place until this function returns, which lets one script serve
    // several calls in a row.
    auto tracker = std::shared_ptr<TScriptedMenuTracker>(&script, [](TScriptedMenuTracker*) {});
    const TScopedMenuTracker scope(tracker);
    return fNavigator.ShowContextMenu({10, 20}, &fOwn, anchor);
  }
  // Every verb that ran, over all menus made.
  std::vector<std::string> RunVerbs() const {
    std::vector<std::string> verbs;
    for (const auto& menu : fMenus)
      for (const auto& invocation : menu->Invocations) verbs.push_back(invocation.Verb);
    return verbs;
  }

  std::shared_ptr<TFakeShellFolder> fFolder;
  // A menu is added here and its item count to fMenuSizes in the same request. Some tests clear
  // this list but not the sizes, and from then on the indexes of the two no longer match.
  std::vector<std::shared_ptr<TRecordingContextMenu>> fMenus;
  std::vector<std::size_t> fMenuSizes;
  bool fMenusAvailable = true;
  HRESULT fQueryResult = S_OK;
  std::shared_ptr<TInProcessClipboard> fClipboard = std::make_shared<TInProcessClipboard>();
  TPaneview fNavigator;
  TPopupMenu fOwn;
  int fOwnClicks = 0;
};

// With the anchor at index 1 the shell's entries start at line three, ahead of Own B. Without an
// anchor they follow all three own entries. On top they come first, even though an anchor is
// given.
TEST_F(PaneviewMenuTest, MergesTheShellEntriesBelowTheAnchorOrOnTop) {
  struct TCase {
    bool OnTop;
    bool WithAnchor;
    std::vector<std::string> FirstLines;
  };
  const std::vector<TCase> cases{
      {false, true, {"Own &A =32768", "Anchor =32769", "&Open =1 (open) [default]", "Open wit&h... =2 (openas)"}},
      {false, false, {"Own &A =32768", "Anchor =32769", "Own &B =32770", "&Open =1 (open) [default]"}},
      {true, true, {"&Open =1 (open) [default]", "Open wit&h... =2 (openas)"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string(test.OnTop ? "on top" : "below") + (test.WithAnchor ? ", anchor" : ""));
    // MakeOwnMenu appends, so without this the second round would start with six entries and the
    // count of three below would fail.
    fOwn.Items.Clear();
    MakeOwnMenu();
    fNavigator.SetObjectName("a.txt");
    fNavigator.SetShowContextMenuOnTop(test.OnTop);
    TScriptedMenuTracker script;
    // The menu is closed without a choice, which is why the returned verb is empty.
    script.Close();
    EXPECT_EQ(Show(script, test.WithAnchor ? &fOwn.Items[1] : nullptr), "");
    ASSERT_EQ(script.Shown().size(), 1u);
    std::vector<std::string> lines;
    const std::string& text = script.Shown()[0].Text;
    // Splits the shown text at its newlines and stops after as many lines as the case lists, so
    // the rest of the shell's menu does not matter here.
    for (std::size_t at = 0; at < text.size() && lines.size() < test.FirstLines.size();) {
      const std::size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    EXPECT_EQ(lines, test.FirstLines) << text;
    // The program's menu itself is never changed.
    EXPECT_EQ(fOwn.Items.Count(), 3u);
  }
}

TEST_F(PaneviewMenuTest, RunsTheChosenShellEntryOrClicksTheProgramsOwn) {
  MakeOwnMenu();
  int closed = 0;
  fOwn.OnClose = [&closed] { ++closed; };
  std::vector<std::string> hints;
  fNavigator.SetOnMenuHint([&hints](const std::string& hint) { hints.push_back(hint); });
  fNavigator.SetObjectName("a.txt");
  TScriptedMenuTracker script;
  // The list names entries passed over before the choice, and these produce the hints. Two choices
  // are queued, one for each of the two Show calls below.
  script.ChooseCaption("Copy", {"Cut", "Own A"}).ChooseCaption("Own A");
  EXPECT_EQ(Show(script), "copy");
  EXPECT_EQ(RunVerbs(), std::vector<std::string>{"copy"});
  // The shell's help text for its entries, the long text of the program's hints.
  EXPECT_EQ(hints, (std::vector<std::string>{"Help on cut", "Does A"}));
  EXPECT_EQ(fMenus.at(0)->Queries.at(0).Flags, CMF_EXPLORE);

  // The second choice is an entry of the program: its click handler runs, the returned verb is
  // empty, and the shell's verbs stay at the single copy from before.
  EXPECT_EQ(Show(script), "");
  EXPECT_EQ(fOwnClicks, 1);
  EXPECT_EQ(RunVerbs(), std::vector<std::string>{"copy"});
  EXPECT_EQ(closed, 2);

  // Given only the anchor, its menu is the one shown, and its entries run.
  TScriptedMenuTracker anchorScript;
  anchorScript.ChooseCaption("Own A");
  auto tracker = std::shared_ptr<TScriptedMenuTracker>(&anchorScript, [](TScriptedMenuTracker*) {});
  const TScopedMenuTracker scope(tracker);
  EXPECT_EQ(fNavigator.ShowContextMenu({0, 0}, &fOwn.Items[1]), "");
  EXPECT_EQ(fOwnClicks, 2);
  // The two own lines take 14 characters each with their newlines, which leaves 22 of the 50 for
  // the start of the shell's first entry.
  EXPECT_EQ(anchorScript.Shown().at(0).Text.substr(0, 50), "Own &A =32768\nAnchor =32769\n&Open =1 (open) [defau");
}

// Covers two ways to fail: the folder gives no menu object, or it gives one whose query returns an
// error. Both must lead to the same fall-back menu and the same error text.
TEST_F(PaneviewMenuTest, AMenuThatCannotBeMadeShowsTheProgramsMenuAlone) {
  struct TCase {
    const char* Name;
    bool MenusAvailable;
    HRESULT QueryResult;
  };
  for (const TCase& test : {TCase{"no menu", false, S_OK}, TCase{"query fails", true, E_FAIL}}) {
    SCOPED_TRACE(test.Name);
    fOwn.Items.Clear();
    MakeOwnMenu();
    fOwnClicks = 0;
    fMenusAvailable = test.MenusAvailable;
    fQueryResult = test.QueryResult;
    fNavigator.SetObjectName("a.txt");
    TScriptedMenuTracker script;
    script.ChooseCaption("Own B").ChooseCaption("Own A");
    EXPECT_EQ(Show(script), kContextMenuError);
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_EQ(script.Shown()[0].Text, "Own &A =32768\nAnchor =32769\nOwn &B =32770\n");
    // The fall-back menu runs the program's entries.
    EXPECT_EQ(Show(script), kContextMenuError);
    // Two choices were made but one click is expected, since the first was Own B, which has no
    // handler.
    EXPECT_EQ(fOwnClicks, 1);
    EXPECT_TRUE(RunVerbs().empty());
  }
}

// Each refusing row has a single reason to refuse, so a failure points at one check. The read-only
// copy row shows that read-only stops commands that would change the object, not all commands.
TEST_F(PaneviewMenuTest, RefusedCommandsRunNothingAndAnswerEmpty) {
  struct TCase {
    const char* Name;
    const char* Caption;
    bool ReadOnly;
    bool ShellCommandAllows;
    bool MenuSelectAllows;
    bool CallbackAllows;
    bool Runs;
  };
  const std::vector<TCase> cases{
      {"read-only delete", "Delete", true, true, true, true, false},
      {"read-only cut", "Cut", true, true, true, true, false},
      {"read-only copy", "Copy", true, true, true, true, true},
      {"OnBeforeShellCommand", "Copy", false, false, true, true, false},
      {"OnContextMenuSelect", "Copy", false, true, false, true, false},
      {"callback", "Copy", false, true, true, false, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    fMenus.clear();
    TPaneview& navigator = fNavigator;
    navigator.SetReadOnly(test.ReadOnly);
    std::string askedVerb;
    std::string selectedVerb;
    // The handlers capture locals of this round by reference, so they are set anew each time
    // before a menu is shown.
    navigator.SetOnBeforeShellCommand([&](TObject* sender, const std::string& command,
                                          const std::shared_ptr<IItemIdListCollection>& items, bool& allow) {
      EXPECT_EQ(sender, &navigator);
      // Nothing is selected, so the handler is asked about the one current object.
      EXPECT_EQ(items->Count(), 1);
      askedVerb = command;
      allow = test.ShellCommandAllows;
    });
    navigator.SetOnContextMenuSelect([&](const std::string& command, bool& execute) {
      selectedVerb = command;
      execute = test.MenuSelectAllows;
    });
    // a.txt carries SFGAO_CANDELETE, so in the read-only delete row the refusal cannot come from
    // the object's attributes.
    navigator.SetObjectName("a.txt");
    TScriptedMenuTracker script;
    script.ChooseCaption(test.Caption);
    auto tracker = std::shared_ptr<TScriptedMenuTracker>(&script, [](TScriptedMenuTracker*) {});
    const TScopedMenuTracker scope(tracker);
    const TBeforeCommandFunc callback = [&test](TBeforeCommandEventArgs& args) {
      EXPECT_EQ(args.CommandSource, TCommandSource::ContextMenu);
      args.Cancel = !test.CallbackAllows;
    };
    // Rows where the callback allows pass an empty function instead, so they also show that a
    // missing callback does not block the command.
    const std::string verb = navigator.ShowContextMenu({0, 0}, &fOwn, nullptr,
                                                       test.CallbackAllows ? TBeforeCommandFunc() : callback);
    EXPECT_EQ(verb, test.Runs ? "copy" : "");
    EXPECT_EQ(RunVerbs().size(), test.Runs ? 1u : 0u);
  }
}

// With a handler set, the menu is queried with CMF_CANRENAME so that rename is offered. Choosing
// it calls the handler instead of the shell's verb, yet the caller still gets "rename" back.
TEST_F(PaneviewMenuTest, OnRenameOffersRenameAndReplacesTheShells) {
  int renamed = 0;
  fNavigator.SetOnRename([&renamed](TPaneview&) { ++renamed; });
  fNavigator.SetObjectName("a.txt");
  TScriptedMenuTracker script;
  script.ChooseVerb("rename");
  EXPECT_EQ(Show(script), "rename");
  EXPECT_EQ(renamed, 1);
  EXPECT_NE(fMenus.at(0)->Queries.at(0).Flags & CMF_CANRENAME, 0u);
  EXPECT_TRUE(RunVerbs().empty());
  // The same for a command given by a caller.
  EXPECT_TRUE(fNavigator.InvokeContextMenuCommand(TShellCommand::FreeVerb("rename")));
  EXPECT_EQ(renamed, 2);
  EXPECT_TRUE(RunVerbs().empty());
}

TEST_F(PaneviewMenuTest, TheShiftKeyAddsTheExtendedVerbs) {
  fNavigator.SetObjectName("a.txt");
  SetShiftKeyQuery([] { return true; });
  TScriptedMenuTracker script;
  script.ChooseCaption("Copy as Path");
  const std::string verb = Show(script);
  // Reset before the checks, because the query is set outside the fixture and TearDown does not
  // restore it. Left in place, it would make later tests see a pressed shift key.
  SetShiftKeyQuery({});
  EXPECT_EQ(verb, "copypath");
  EXPECT_EQ(fMenus.at(0)->Queries.at(0).Flags, CMF_EXPLORE | CMF_EXTENDEDVERBS);
}

// Running the command in the menu that was shown would delete 16 of the 161 items. The second
// menu, made for the full selection, is what keeps the command and the selection in step.
TEST_F(PaneviewMenuTest, ALargeSelectionShowsTheMenuOfASampleAndRunsOnAll) {
  SelectItems(161);
  std::int32_t askedFor = 0;
  fNavigator.SetOnBeforeShellCommand(
      [&askedFor](TObject*, const std::string&, const std::shared_ptr<IItemIdListCollection>& items, bool&) {
        // The handler leaves its flag untouched, so the command goes ahead; it must be told of all
        // 161 items, not of the sample.
        askedFor = items->Count();
      });
  TScriptedMenuTracker script;
  script.ChooseCaption("Delete");
  EXPECT_EQ(Show(script), "delete");
  // The menu shown was made for 16 items, the command ran in the one for all.
  EXPECT_EQ(fMenuSizes, (std::vector<std::size_t>{16, 161}));
  EXPECT_TRUE(fMenus.at(0)->Invocations.empty());
  ASSERT_EQ(fMenus.at(1)->Invocations.size(), 1u);
  EXPECT_EQ(fMenus.at(1)->Invocations[0].Verb, "delete");
  EXPECT_EQ(fMenus.at(1)->Queries.at(0).Flags, CMF_EXPLORE | CMF_SYNCCASCADEMENU);
  EXPECT_EQ(askedFor, 161);
  // The selection is emptied after the command.
  EXPECT_EQ(fNavigator.MultiObjects()->Count(), 0);
}

// Open on several items goes to the collection's own InvokeCommand, and no recording menu runs a
// verb. For a single object the default entry, also open, runs in the menu.
TEST_F(PaneviewMenuTest, SeveralItemsOpenThroughTheSelection) {
  SelectItems(3);
  TScriptedMenuTracker script;
  script.ChooseCaption("Open");
  auto& selection = Selection();
  EXPECT_EQ(Show(script), "open");
  EXPECT_EQ(selection.Commands, std::vector<std::string>{"open"});
  EXPECT_TRUE(RunVerbs().empty());
}

TEST_F(PaneviewMenuTest, InvokeContextMenuCommandRunsVerbsThroughTheMenuAndItsOwnRules) {
  int asked = 0;
  fNavigator.SetOnBeforeShellCommand(
      [&asked](TObject*, const std::string&, const std::shared_ptr<IItemIdListCollection>&, bool&) { ++asked; });
  fNavigator.SetOnContextMenuSelect([&asked](const std::string&, bool&) { ++asked; });

  // An empty command and saDefault run the default entry.
  for (const TShellCommand& command : {TShellCommand::FreeVerb(""), TShellCommand(TShellAction::saDefault)}) {
    fMenus.clear();
    fNavigator.SetObjectName("a.txt");
    EXPECT_TRUE(fNavigator.InvokeContextMenuCommand(command));
    EXPECT_EQ(RunVerbs(), std::vector<std::string>{"open"});
    EXPECT_EQ(fMenus.at(0)->Queries.at(0).Flags, CMF_DEFAULTONLY);
  }
  // Two commands with two handlers each make four calls.
  EXPECT_EQ(asked, 4);

  // Delete of an object that cannot be deleted: false, and nobody is asked.
  fMenus.clear();
  asked = 0;
  fNavigator.SetObjectName("locked.txt");
  // The upper-case verb is still recognised as a delete. The refusal comes from the missing
  // SFGAO_CANDELETE and happens before a menu is requested, which is why fMenus stays empty.
  EXPECT_FALSE(fNavigator.InvokeContextMenuCommand(TShellCommand::FreeVerb("DELETE")));
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(fMenus.empty());
  fNavigator.SetObjectName("a.txt");
  EXPECT_TRUE(fNavigator.InvokeContextMenuCommand(TShellCommand::FreeVerb("delete")));
  EXPECT_EQ(RunVerbs(), std::vector<std::string>{"delete"});

  // A navigator on nothing runs nothing.
  TPaneview empty;
  EXPECT_FALSE(empty.InvokeContextMenuCommand(TShellCommand::FreeVerb("copypath")));

  // A verb the menu does not have fails.
  EXPECT_FALSE(fNavigator.InvokeContextMenuCommand(TShellCommand::FreeVerb("runas")));
  EXPECT_FALSE(Succeeded(fNavigator.LastCommandResult()));
}

// Both an object and a selection are set, and the text must come from the selection.
TEST_F(PaneviewMenuTest, CopyPathPutsTheSelectionsTextOnTheClipboard) {
  fNavigator.SetObjectName("a.txt");
  SelectItems(2);
  // Taken before the command, because the command empties the selection and the text would then
  // begin with "0 items".
  const std::string expected = Selection().ToString();
  EXPECT_TRUE(fNavigator.InvokeContextMenuCommand(TShellCommand::FreeVerb("copypath")));
  EXPECT_EQ(fClipboard->GetText(), expected);
  EXPECT_EQ(expected, "2 items\r\nselected");
  EXPECT_EQ(fNavigator.MultiObjects()->Count(), 0);
}

TEST_F(PaneviewMenuTest, InvokeCommandRunsOnTheSelectionUnlessRefused) {
  fNavigator.SetObjectName("a.txt");
  SelectItems(2);
  bool allow = false;
  // The handler reads allow by reference, so changing the variable between the two calls changes
  // its answer without setting a new handler.
  fNavigator.SetOnBeforeShellCommand(
      [&allow](TObject*, const std::string&, const std::shared_ptr<IItemIdListCollection>&, bool& allowExecute) {
        allowExecute = allow;
      });
  fNavigator.InvokeCommand(TShellCommand(TShellAction::saCopy));
  EXPECT_TRUE(Selection().Commands.empty());
  allow = true;
  fNavigator.InvokeCommand(TShellCommand(TShellAction::saCopy));
  // One entry after two calls shows that the refused one left no trace. The command arrives in
  // upper case here, while a verb chosen from a menu is "copy".
  EXPECT_EQ(Selection().Commands, std::vector<std::string>{"COPY"});
}

// The entries to drop begin at index 0 when the shell's part is on top and at index 2 when it
// follows the two own entries. Testing both orders catches a removal that counts from the wrong
// place and takes own entries.
TEST_F(PaneviewMenuTest, TheBackgroundMenuLosesTheShellsFirstThreeEntriesInBothOrders) {
  for (const bool onTop : {false, true}) {
    SCOPED_TRACE(onTop ? "on top" : "below");
    fMenus.clear();
    fOwn.Items.Clear();
    fOwn.Items.Add("Own &A", kFirstOwnMenuId);
    fOwn.Items.Add("Own &B", kFirstOwnMenuId + 1);
    fNavigator.SetShowContextMenuOnTop(onTop);
    TScriptedMenuTracker script;
    script.ChooseCaption("Copy");
    auto tracker = std::shared_ptr<TScriptedMenuTracker>(&script, [](TScriptedMenuTracker*) {});
    const TScopedMenuTracker scope(tracker);
    EXPECT_EQ(fNavigator.ShowBackgroundMenu({0, 0}, &fOwn), "copy");
    // The background menu belongs to the folder itself, so it is requested for no items. The last
    // size is read because fMenuSizes keeps growing across the two rounds.
    EXPECT_EQ(fMenuSizes.back(), 0u);
    const std::string own = "Own &A =32768\nOwn &B =32769\n";
    // The remaining entries keep their ids: Copy is still 3, since 1 and 2 belonged to the removed
    // Open and Open with entries. Indented lines are the entries of the Send to submenu.
    const std::string shell =
        "&Copy =3 (copy)\nCu&t =4 (cut)\n&Paste =5 (paste) [disabled]\n-\n&Delete =6 (delete)\n-\nSe&nd to\n"
        "  Mail recipient =9 (mail)\n  Compressed folder =10 (zip)\n";
    EXPECT_EQ(script.Shown().at(0).Text, onTop ? shell + own : own + shell);
    EXPECT_EQ(RunVerbs(), std::vector<std::string>{"copy"});
  }
}

TEST(ShellControlHelperCommands, HandsRelativeItemsOnAsAbsoluteOnes) {
  const TItemIdList base = TFakeShellFolder::ChildList("base");
  // The folder itself sits at "base", so its child x is "x" as a relative list and "base" followed
  // by "x" as an absolute one.
  auto folder = std::make_shared<TFakeShellFolder>(std::vector<TFakeShellFolder::TChild>{{"x", 0}}, base);
  auto items = std::make_shared<TItemIdListCollection>(folder);
  items->Add(TQelItemIdList::Create(TFakeShellFolder::ChildList("x")));
  ASSERT_FALSE(items->GetItem(0)->IsAbsolute());

  std::shared_ptr<IItemIdListCollection> seen;
  TShellCommand seenCommand;
  bool cancel = false;
  const TBeforeCommandFunc callback = [&](TBeforeCommandEventArgs& args) {
    seen = args.Items;
    seenCommand = args.Command;
    args.Cancel = cancel;
  };
  // The command is given as a menu caption; the callback must receive it as saCopy, with the
  // ampersand ignored.
  EXPECT_TRUE(TShellControlHelper::DoBeforeShellCommand(callback, "&Copy", items, TCommandSource::Keyboard));
  ASSERT_EQ(seen->Count(), 1);
  EXPECT_EQ(*seen->GetItem(0)->WindowsPointer(), base.Concat(TFakeShellFolder::ChildList("x")));
  EXPECT_EQ(seenCommand.Action(), TShellAction::saCopy);

  cancel = true;
  const std::shared_ptr<IItemIdList> one = items->GetItem(0);
  // Uses the overload for a single item, which still reaches the callback as a collection, here
  // with a count of 1. Cancel set by the callback turns the answer to false.
  EXPECT_FALSE(TShellControlHelper::DoBeforeShellCommand(callback, TShellCommand(TShellAction::saDelete), one,
                                                         TCommandSource::Call));
  EXPECT_EQ(seen->Count(), 1);
  // Without a callback every command may run.
  EXPECT_TRUE(TShellControlHelper::DoBeforeShellCommand({}, "delete", one, TCommandSource::Call));
}

}  // namespace
}  // namespace qel
