/*
 * Runs shell item commands end to end and checks what they leave on disk, in the trash, on the
 * clipboard and in the list of started programs. Two fixtures divide the work: ItemMenusTest acts
 * on real files in a temporary home, while ItemRoutesTest puts a fake desktop folder in place that
 * hands out a recording menu, so that menu requests and invoked verbs can be counted. Both replace
 * the desktop folder's source in the constructor and must withdraw it in the destructor, because
 * it is shared beyond the single test. Many tests walk a table of cases and empty the records
 * before each one, so a case sees only its own effects.
 */
#include "shell/ItemVerbContextMenu.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Object.h"
#include "core/ShellErrors.h"
#include "core/paths/MountTable.h"
#include "core/threading/QuietEnvironment.h"
#include "core/threading/ThreadingTestSupport.h"
#include "enumerators/ShellPathCommands.h"
#include "model/ClipboardAccess.h"
#include "model/KeyboardModifiers.h"
#include "platform/OsError.h"
#include "shell/ContextMenuTesting.h"
#include "shell/DesktopFolder.h"
#include "shell/ItemIdListCollection.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "shell/ItemNames.h"
#include "shell/ItemVerbs.h"
#include "shell/ItemVerbsTesting.h"
#include "shell/MenuItems.h"
#include "shell/MenuTrackerTesting.h"
#include "shell/Paneview.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellFolderTesting.h"
#include "shell/VirtualFolderNames.h"
#include "shell/VirtualFolders.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
using enum TShellAction;
namespace stdfs = std::filesystem;
using TItemMenuStart = testing::TRecordedStart;




// The source is made from the length of the mount point, so "/" becomes /dev/itemmenu1 and the
// longer t/mnt path gets a higher number. Two mount points of equal length would share a source
// and no longer look like two devices.
platform::TMountEntry ItemMenuMount(const std::string& pMountPoint) {
  platform::TMountEntry entry;
  entry.MountPoint = pMountPoint;
  entry.FileSystemType = "ext4";
  entry.Source = "/dev/itemmenu" + std::to_string(pMountPoint.size());
  return entry;
}

// The captions a menu shows (accelerators removed), in order.
std::vector<std::string> ItemMenuCaptions(IContextMenu& pMenu) {
  TQelMenuItem menu;
  // Success is a non-negative result that carries the number of added entries, so the check is for
  // 0 or more and not for S_OK.
  EXPECT_GE(pMenu.QueryContextMenu(menu, 0, 1, 0x7FFF, CMF_NORMAL), 0);
  std::vector<std::string> captions;
  for (std::size_t index = 0; index < menu.Count(); ++index)
    if (!menu[index].Separator) captions.push_back(StripMenuAccelerators(menu[index].Caption));
  return captions;
}

// A temporary home (trash, clipboard, programs recorded instead of started)
// and a tree on two volumes, the desktop root as the desktop:
//   t/a/x  t/a/y  t/a/sub/  t/mnt/f   (mnt a volume of its own)
class ItemMenusTest : public ::testing::Test {
 protected:
  // The folders come first because the files are written into them, and the mount table is in
  // place before the desktop root folder is installed.
  ItemMenusTest() {
    for (const char* folder : {"bin", "data", "config", "t/a/sub", "t/mnt"})
      stdfs::create_directories(fFolder / folder);
    for (const char* program : {"xdg-open", "x-terminal-emulator"}) {
      // A lookup through PATH takes a file only if it is executable, so the mode is set after the
      // script is written. The script does nothing but exit with 0.
      const std::string path = fFolder.WriteFile(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
      ::chmod(path.c_str(), 0755);
    }
    for (const char* file : {"t/a/x", "t/a/y", "t/mnt/f"}) (void)fFolder.WriteFile(file, "x");
    // Two entries make t/mnt a volume of its own without mounting anything: paths below it match
    // the longer mount point, all other paths fall to "/".
    fMounts.emplace(TMountEntries{ItemMenuMount("/"), ItemMenuMount(fFolder / "t/mnt")});
    InstallDesktopRootFolder();
    ReleaseDesktopFolder();
  }
  // The sources are emptied before the desktop folder is released, so that a folder asked for
  // later is not built from what this test installed.
  ~ItemMenusTest() override {
    SetVirtualFolderNameSource({});
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
    fMounts.reset();
  }

  // The path is joined to the temporary folder, which is why tests that need This PC call
  // CreateFromPath with an empty string themselves.
  [[nodiscard]] std::shared_ptr<IItemIdList> Item(const std::string& pRelative) const {
    return TQelItemIdList::CreateFromPath(fFolder / pRelative);
  }
  // Items are added in the order given, and the tests compare path lists in that same order.
  [[nodiscard]] std::shared_ptr<TItemIdListCollection> Collection(const std::vector<std::string>& pRelative) const {
    auto collection = New<TItemIdListCollection>();
    for (const std::string& relative : pRelative) collection->Add(Item(relative));
    return collection;
  }
  [[nodiscard]] static std::string TrashListing() {
    // Starting at -1 makes the check fail if the helper never sets a status. The check is an
    // EXPECT because the ASSERT macros need a function that returns void; the listing is returned
    // even when the status is wrong.
    int status = -1;
    std::string listed = testing::TrashListing(status);
    EXPECT_EQ(status, 0) << "trash-list (trash-cli) is missing";
    return listed;
  }

  // The order of the members matters: the environment values below are built from fFolder, so it
  // has to be constructed before them and is destroyed after them.
  const testing::TTemporaryFolder fFolder;
  const testing::TQuietScopedEnvironment fPath{"PATH", fFolder / "bin"};
  const testing::TQuietScopedEnvironment fDataHome{"XDG_DATA_HOME", fFolder / "data"};
  const testing::TQuietScopedEnvironment fConfigHome{"XDG_CONFIG_HOME", fFolder / "config"};
  testing::TItemVerbSession fSession;
  // This and fStarts are references into fSession, so fSession must be declared before them, and
  // clearing fStarts clears the session's own record.
  const std::shared_ptr<TInProcessClipboard>& fClipboard = fSession.Clipboard;
  std::vector<TItemMenuStart>& fStarts = fSession.Starts;
  // Optional because the table is built in the constructor's body, once the folders exist, and is
  // dropped in the destructor's body before the other members go.
  std::optional<TScopedMountTable> fMounts;
};

// The deletions stand at the end because the clipboard checks and the table still need x and y in
// their places.
TEST_F(ItemMenusTest, AnItemsCommandsReachTheTrashTheClipboardAndTheStarter) {
  const std::string x = fFolder / "t/a/x";
  const std::string y = fFolder / "t/a/y";
  const std::string folder = fFolder / "t/a";

  // The clipboard is read in two forms: copying the item leaves a file list, copying its path
  // leaves plain text.
  Item("t/a/x")->InvokeCommand(TShellCommand("copy"));
  EXPECT_EQ(fClipboard->GetFileList(), std::vector<std::string>{x});
  Item("t/a/x")->InvokeCommand(saCopyPath);
  EXPECT_EQ(fClipboard->GetText(), x);

  struct TCase {
    const char* Name;
    std::string Item;
    TShellCommand Command;
    // Program, arguments and working folder, in this order. A terminal gets no argument and starts
    // in a folder; xdg-open gets the path as its one argument and an empty working folder.
    TItemMenuStart Start;
  };
  // The two explore rows differ in where the item sits: t/a/sub lies inside a volume and yields
  // t/a, while t/mnt is a mount point and yields itself. The last row therefore depends on the
  // second entry of fMounts.
  const TCase cases[] = {
      {"the terminal of a file starts in its folder", "t/a/x", TShellCommand("cmd"),
       {"x-terminal-emulator", {}, folder}},
      {"the terminal of a folder starts in it", "t/a/sub", saOpenCommandPrompt,
       {"x-terminal-emulator", {}, folder + "/sub"}},
      {"the default of a file is its menu's open", "t/a/x", saDefault, {"xdg-open", {x}, ""}},
      {"open by verb", "t/a/y", TShellCommand("open"), {"xdg-open", {y}, ""}},
      {"explore shows the folder that holds the item", "t/a/sub", saExplore, {"xdg-open", {folder}, ""}},
      {"explore of a mount root opens it", "t/mnt", saExplore, {"xdg-open", {fFolder / "t/mnt"}, ""}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fStarts.clear();
    Item(c.Item)->InvokeCommand(c.Command);
    EXPECT_EQ(fStarts, std::vector<TItemMenuStart>{c.Start});
  }

  // The file leaves its folder but is listed in the trash under its old path, which is what tells
  // this deletion from the one for good below.
  Item("t/a/x")->InvokeCommand(TShellCommand("delete"));
  EXPECT_FALSE(stdfs::exists(x));
  EXPECT_NE(TrashListing().find(x), std::string::npos);
  // For good: never in the trash.
  Item("t/a/y")->InvokeCommand(saDeleteNoUndo);
  EXPECT_FALSE(stdfs::exists(y));
  EXPECT_EQ(TrashListing().find(y), std::string::npos);
}

// The navigator's context menu over the real folders, chosen as a user
// would: the commands reach the trash, the clipboard and the starter, a
// rename goes to the navigator's handler, and a read-only navigator
// refuses to delete.
TEST_F(ItemMenusTest, ANavigatorsMenuRunsTheChosenCommandOnTheRealItems) {
  const std::string folder = fFolder / "t/a";
  TPaneview navigator;
  navigator.SetFolder(folder);
  TPopupMenu own;
  own.Items.Add("Own entry", kFirstOwnMenuId);
  int renamed = 0;
  navigator.SetOnRename([&renamed](TPaneview&) { ++renamed; });
  // Selects the object and has a scripted tracker pick the verb in place of a user. The tracker is
  // installed only until the lambda returns, so each call brings its own script. The result is the
  // verb that was carried out, or an empty string when the choice was refused.
  const auto choose = [&](const std::string& object, const std::string& verb) {
    navigator.SetObjectName(object);
    auto script = std::make_shared<testing::TScriptedMenuTracker>();
    script->ChooseVerb(verb);
    const testing::TScopedMenuTracker scope(script);
    return navigator.ShowContextMenu({0, 0}, &own, nullptr);
  };

  EXPECT_EQ(choose("y", "copy"), "copy");
  EXPECT_EQ(fClipboard->GetFileList(), std::vector<std::string>{folder + "/y"});

  EXPECT_EQ(choose("x", "cmd"), "cmd");
  // The list is not cleared beforehand, so this also shows that the copy above started no program.
  EXPECT_EQ(fStarts, (std::vector<TItemMenuStart>{{"x-terminal-emulator", {}, folder}}));

  // The handler only counts, so the file must still be there under its old name: the navigator
  // hands the rename over and does not touch the file itself.
  EXPECT_EQ(choose("x", "rename"), "rename");
  EXPECT_EQ(renamed, 1);
  EXPECT_TRUE(stdfs::exists(folder + "/x"));

  // The same choice is made twice, first refused and then accepted, so the refusal can only come
  // from the read-only flag and not from the item.
  navigator.SetReadOnly(true);
  EXPECT_EQ(choose("x", "delete"), "");
  EXPECT_TRUE(stdfs::exists(folder + "/x"));
  navigator.SetReadOnly(false);
  EXPECT_EQ(choose("x", "delete"), "delete");
  EXPECT_FALSE(stdfs::exists(folder + "/x"));
  EXPECT_NE(TrashListing().find(folder + "/x"), std::string::npos);
}

// Several items are deleted for good in one run of the file operations.
TEST_F(ItemMenusTest, ACollectionDeletesForGoodThroughTheFileOperations) {
  (void)fFolder.WriteFile("t/a/sub/inner", "z");
  // The folder sub now holds a file, so the run has to remove a folder that is not empty. The file
  // y is not named and must survive.
  Collection({"t/a/x", "t/a/sub"})->InvokeCommand(saDeleteNoUndo);
  // The command's options run it in the background.
  EXPECT_TRUE(testing::WaitUntil([&] { return !stdfs::exists(fFolder / "t/a/sub"); }));
  // The wait ends when sub is gone; x was named before it and is expected to be gone by then too.
  EXPECT_FALSE(stdfs::exists(fFolder / "t/a/x"));
  EXPECT_FALSE(stdfs::exists(fFolder / "t/a/sub"));
  EXPECT_TRUE(stdfs::exists(fFolder / "t/a/y"));
  const std::string listed = TrashListing();
  EXPECT_EQ(listed.find(fFolder / "t/a/x"), std::string::npos);
  EXPECT_EQ(listed.find(fFolder / "t/a/sub"), std::string::npos);
}

// Where the code or the text of an error matters, the exception is caught and inspected, with
// ADD_FAILURE for the case that nothing is thrown. Where the type is enough, EXPECT_THROW does.
TEST_F(ItemMenusTest, ItemCommandsRefuseWhatTheyCannotDo) {
  try {
    TQelItemIdList::CreateFromPath(fFolder / "t/missing")->InvokeCommand(saOpen);
    ADD_FAILURE() << "no exception";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_FILE_NOT_FOUND);
  }
  try {
    Item("t/a/x")->InvokeCommand(saRename);
    ADD_FAILURE() << "no exception";
  } catch (const ENotSupportedException& error) {
    EXPECT_STREQ(error.what(), "saRename not supported. Use Rename instead.");
  }
  // This PC has no folder a terminal could start in, and is no storage.
  const auto computer = TQelItemIdList::CreateFromPath("");
  try {
    computer->InvokeCommand(saOpenCommandPrompt);
    ADD_FAILURE() << "no exception";
  } catch (const EPaneviewError& error) {
    // The sentence is searched for letter by letter within the message, so the text in the program
    // and the text here have to be changed together.
    EXPECT_NE(std::string(error.what()).find("Only for file system objects a command promnpt can be opened."),
              std::string::npos)
        << error.what();
  }
  EXPECT_THROW(computer->InvokeCommand(saDeleteNoUndo), EPaneviewError);
  // A verb that the menu lacks raises; nothing was started.
  EXPECT_THROW(Item("t/a/x")->InvokeCommand(TShellCommand("runas")), EPaneviewError);
  // The record was not cleared in this test, so an empty list covers every refused command above
  // at once.
  EXPECT_TRUE(fStarts.empty());
  EXPECT_TRUE(stdfs::exists(fFolder / "t/a/x"));
}

// The folders are asked directly through GetUIObjectOf here, without a collection in between:
// first for two children, then for a background, then for virtual folders.
TEST_F(ItemMenusTest, FoldersServeTheirChildrenTheirBackgroundAndVirtualFolders) {
  // The collection asks the folders under the ids they answer.
  EXPECT_EQ(TItemIdListCollection::kContextMenuInterface, ContextMenuInterfaceId());
  EXPECT_EQ(TItemIdListCollection::kDataObjectInterface, DataObjectInterfaceId());

  const std::string folder = fFolder / "t/a";
  TFileSystemFolder fileSystem(folder);
  std::shared_ptr<IInterface> object;
  // GetUIObjectOf takes ids relative to the folder, so only the last part of the absolute list is
  // kept. The lambda returns a copy, made before the temporary lists it was read from are
  // destroyed.
  const auto lastId = [](const std::string& pPath) {
    return *TQelItemIdList::CreateFromPath(pPath)->GetLastPart()->WindowsPointer();
  };
  const std::vector<TItemIdList> children{lastId(folder + "/x"), lastId(folder + "/sub")};
  ASSERT_EQ(fileSystem.GetUIObjectOf(0, children, ContextMenuInterfaceId(), object), S_OK);
  const auto itemMenu = std::dynamic_pointer_cast<TItemVerbContextMenu>(object);
  ASSERT_NE(itemMenu, nullptr);
  EXPECT_EQ(itemMenu->Paths(), (std::vector<std::string>{folder + "/x", folder + "/sub"}));
  // The variable object is reused for every request. itemMenu holds its own reference, so its
  // paths can still be compared after object has been replaced by the data object.
  ASSERT_EQ(fileSystem.GetUIObjectOf(0, children, DataObjectInterfaceId(), object), S_OK);
  EXPECT_EQ(std::dynamic_pointer_cast<IDataObject>(object)->GetDragData().Paths, itemMenu->Paths());
  // A folder serves the two interfaces above for the same children, but not the item array, and
  // says so with a result code instead of an exception.
  EXPECT_EQ(fileSystem.GetUIObjectOf(0, children, TItemIdListCollection::kShellItemArrayInterface, object),
            E_NOINTERFACE);

  // The background makes new folders in the folder itself.
  ASSERT_EQ(fileSystem.GetUIObjectOf(0, {}, ContextMenuInterfaceId(), object), S_OK);
  // An empty list of children asks for the folder's own background, and the menu then names the
  // folder in BackgroundFolder.
  auto background = std::dynamic_pointer_cast<IContextMenu>(object);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<TItemVerbContextMenu>(object)->BackgroundFolder(), folder);
  // The new folder's name travels in Parameters, so "made" has to appear as t/a/made.
  TCMInvokeCommandInfo info;
  info.Verb = std::string("NewFolder");
  info.Parameters = "made";
  EXPECT_EQ(background->InvokeCommand(info), S_OK);
  EXPECT_TRUE(stdfs::is_directory(folder + "/made"));

  // Virtual folders open their locations in the file manager.
  struct TCase {
    const char* Name;
    std::shared_ptr<IShellFolder> Folder;
    std::vector<TItemIdList> Children;
    std::vector<std::string> Locations;
  };
  const TItemIdList computerList = *PathToItemIdList("");
  // An empty Children asks for the background of the folder. The last row names two children
  // instead and expects one location for each, in the same order.
  const TCase cases[] = {
      {"This PC's background", std::make_shared<TComputerFolder>(), {}, {"computer:///"}},
      {"the trash's background", CreateTrashFolder(), {}, {"trash:///"}},
      {"the network's background", CreateNetworkFolder(), {}, {"network:///"}},
      {"virtual children of the desktop", std::make_shared<TDesktopRootFolder>(),
       {computerList, TItemIdList::FromId(MakeVirtualFolderItemId(TrashFolderClassId()))},
       {"computer:///", "trash:///"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fStarts.clear();
    ASSERT_EQ(c.Folder->GetUIObjectOf(0, c.Children, ContextMenuInterfaceId(), object), S_OK);
    const auto menu = std::dynamic_pointer_cast<IContextMenu>(object);
    ASSERT_NE(menu, nullptr);
    // Separators are left out of the captions, so the 2 counts real commands. It holds for a
    // background as well as for two children.
    EXPECT_EQ(ItemMenuCaptions(*menu).size(), 2u);
    TCMInvokeCommandInfo explore;
    explore.Verb = std::string("explore");
    EXPECT_EQ(menu->InvokeCommand(explore), S_OK);
    std::vector<TItemMenuStart> expected;
    // Each location is a separate start with a single argument, so the two children of the last
    // row give two starts and not one with two arguments.
    for (const std::string& location : c.Locations) expected.push_back({"xdg-open", {location}, ""});
    EXPECT_EQ(fStarts, expected);
  }
}

// The collection finds the folder its items share and takes that folder's menu. Items on different
// volumes have only This PC in common and still need a menu that covers them all.
TEST_F(ItemMenusTest, ItemsOfOneFolderGetItsMenuItemsOnTwoVolumesTheDefaultMenu) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Items;
  };
  const TCase cases[] = {
      {"two files of one folder", {"t/a/x", "t/a/y"}},
      {"a file and a folder below it", {"t/a/x", "t/a/sub"}},
      {"files on two volumes share only This PC", {"t/a/x", "t/mnt/f"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto collection = Collection(c.Items);
    // The cast to the concrete class gives access to Paths(), which shows that one menu holds all
    // the items in the order they were added.
    const auto menu = std::dynamic_pointer_cast<TItemVerbContextMenu>(
        collection->GetUIObject(TItemIdListCollection::kContextMenuInterface));
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> paths;
    for (const std::string& item : c.Items) paths.push_back(fFolder / item);
    EXPECT_EQ(menu->Paths(), paths);
    // Copying runs on all items at once, through that menu.
    collection->InvokeCommand(saCopy);
    EXPECT_EQ(fClipboard->GetFileList(), paths);
  }
  // Copying the paths puts every display path on the clipboard.
  Collection({"t/a/x", "t/mnt/f"})->InvokeCommand(std::string_view("copypath"));
  // The slash binds tighter than the plus, so each path is joined first and the line break is put
  // between the two. There is no line break after the last path.
  EXPECT_EQ(fClipboard->GetText(), fFolder / "t/a/x" + "\n" + fFolder / "t/mnt/f");
  // Explore of items in one folder shows the folder once; on two volumes each.
  fStarts.clear();
  Collection({"t/a/x", "t/a/y", "t/a/sub"})->InvokeCommand(saExplore);
  EXPECT_EQ(fStarts, (std::vector<TItemMenuStart>{{"xdg-open", {fFolder / "t/a"}, ""}}));
  fStarts.clear();
  Collection({"t/a/x", "t/mnt/f"})->InvokeCommand(saExplore);
  // The two files lie in two folders on two volumes, so nothing can be merged; only the number of
  // starts is compared.
  EXPECT_EQ(fStarts.size(), 2u);
  // This PC besides a file: the locations alone are opened, each by itself.
  fStarts.clear();
  const auto mixed = Collection({"t/a/x"});
  mixed->Add(TQelItemIdList::CreateFromPath(""));
  mixed->InvokeCommand(saOpen);
  // The file is opened by its path and This PC by its location, in the order of the collection and
  // as two starts.
  EXPECT_EQ(fStarts, (std::vector<TItemMenuStart>{{"xdg-open", {fFolder / "t/a/x"}, ""},
                                                  {"xdg-open", {"computer:///"}, ""}}));
}

TEST_F(ItemMenusTest, TheCollectionsOwnMenuDeletesByOffsetZeroOrByItsVerbInAnyCase) {
  struct TCase {
    const char* Name;
    std::uint32_t IdCmdFirst;
    // A number is an offset from the first id of the menu; a string is a verb or a caption.
    std::variant<std::string, std::uint32_t> Verb;
    HRESULT Result;
    bool Deleted;
  };
  // Offset and id are different numbers: with a first id of 100 the Delete entry has id 100 and
  // offset 100 - 100 = 0. The offset 99 therefore names nothing, and a failing case must leave
  // both files in place.
  const TCase cases[] = {
      {"offset 0", 1, 0u, S_OK, true},
      {"offset 0 of a menu numbered from 100", 100, 0u, S_OK, true},
      {"offset 1 is no entry", 1, 1u, E_FAIL, false},
      {"the offset that idCmdFirst - 1 would give", 100, 99u, E_FAIL, false},
      {"DELETE", 1, std::string("DELETE"), S_OK, true},
      {"delete", 1, std::string("delete"), S_OK, true},
      {"the caption &Delete", 1, std::string("&Delete"), S_OK, true},
      {"a verb that names no action", 1, std::string("shred"), E_FAIL, false},
  };
  // Both files are written again in every round, because a case that succeeds takes them away and
  // the next one would start without them.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    (void)fFolder.WriteFile("t/a/x", "x");
    (void)fFolder.WriteFile("t/a/y", "y");
    const auto collection = Collection({"t/a/x", "t/a/y"});
    TQelMenuItem menu;
    menu.Add("Program's entry", kFirstOwnMenuId);
    // The result reports one added entry, though the menu then holds two: the program's own entry
    // was there before, and Delete is inserted at index 0 in front of it.
    ASSERT_EQ(collection->QueryContextMenu(menu, 0, c.IdCmdFirst, 0x7FFF, CMF_NORMAL), QueryContextMenuResult(1));
    ASSERT_EQ(menu.Count(), 2u);
    EXPECT_EQ(menu[0].Id, c.IdCmdFirst);
    EXPECT_EQ(StripMenuAccelerators(menu[0].Caption), "Delete");
    std::string verb;
    // The verb is reported in capitals, while the table shows that invoking accepts it in either
    // case. An offset without an entry and a request for the help text both fail.
    EXPECT_EQ(collection->GetCommandString(0, GCS_VERBW, verb), S_OK);
    EXPECT_EQ(verb, "DELETE");
    EXPECT_EQ(collection->GetCommandString(1, GCS_VERBW, verb), E_FAIL);
    EXPECT_EQ(collection->GetCommandString(0, GCS_HELPTEXTW, verb), E_FAIL);
    TCMInvokeCommandInfo info;
    info.Verb = c.Verb;
    EXPECT_EQ(collection->InvokeCommand(info), c.Result);
    // The files share one fate: both are deleted or both stay, never one of them.
    EXPECT_EQ(stdfs::exists(fFolder / "t/a/x"), !c.Deleted);
    EXPECT_EQ(stdfs::exists(fFolder / "t/a/y"), !c.Deleted);
  }
  // Looked up once after all cases: the deletions went to the trash and did not remove the files
  // for good.
  EXPECT_NE(TrashListing().find(fFolder / "t/a/y"), std::string::npos);
}

TEST_F(ItemMenusTest, NamesFromTheFileSystemStayOneArgumentAndNeverBecomeShortcuts) {
  // The name holds an ampersand, a line break and the byte 0xFF, which is not valid UTF-8.
  // Splitting, escaping or re-encoding it anywhere on the way would change the argument and fail
  // the comparison. The hex escape ends at the dot, since that is no hex digit.
  const std::string odd = fFolder.WriteFile("t/a/r&d\nnotes\xff.txt", "odd");
  const auto item = TQelItemIdList::CreateFromPath(odd);
  item->InvokeCommand(saOpen);
  EXPECT_EQ(fStarts, (std::vector<TItemMenuStart>{{"xdg-open", {odd}, ""}}));

  // The second item lies on the other volume, so the odd name also passes through the menu for
  // items that share no ordinary folder.
  const auto collection = New<TItemIdListCollection>();
  collection->Add(item);
  collection->Add(Item("t/mnt/f"));
  const auto menu = std::dynamic_pointer_cast<IContextMenu>(
      collection->GetUIObject(TItemIdListCollection::kContextMenuInterface));
  ASSERT_NE(menu, nullptr);
  // The entries are the actions' captions; the name is in none of them.
  for (const std::string& caption : ItemMenuCaptions(*menu)) {
    EXPECT_EQ(caption.find("r&d"), std::string::npos) << caption;
    EXPECT_EQ(caption.find("notes"), std::string::npos) << caption;
  }
  collection->InvokeCommand(saCopy);
  EXPECT_EQ(fClipboard->GetFileList(), (std::vector<std::string>{odd, fFolder / "t/mnt/f"}));
  // A free verb is shown as text: its "&" stays a character.
  const auto entries = ItemVerbMenuEntries({"r&d"}, false);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(StripMenuAccelerators(entries.front().Caption), "r&d");
}

// ---- the routes of commands, against a recording menu

// The recording menu whose default entry is chosen (none: no default).
class TItemMenuDefaultMenu : public testing::TRecordingContextMenu {
 public:
  explicit TItemMenuDefaultMenu(const std::string& pDefaultVerb) {
    auto verbs = StandardVerbs();
    // The flag is written for every verb and not only set on the match, so a default that
    // StandardVerbs brings along is cleared.
    for (auto& verb : verbs) verb.Default = verb.Verb == pDefaultVerb;
    SetVerbs(std::move(verbs));
  }
};

// A desktop of two children a and b that hands out one recording menu and
// notes how many children each request named.
class ItemRoutesTest : public ::testing::Test {
 protected:
  ItemRoutesTest() {
    // The lambda reads fMenu at each request instead of keeping a copy, so a test can put another
    // menu in fMenu after the fixture was built.
    fDesktop->UIObjectSource = [this](std::span<const TItemIdList> pChildren, const TGUID&) {
      fRequests.push_back(static_cast<int>(pChildren.size()));
      return std::static_pointer_cast<IInterface>(fMenu);
    };
    SetDesktopFolderSource([this] { return std::static_pointer_cast<IInterface>(fDesktop); });
    ReleaseDesktopFolder();
    SetClipboardAccess(fClipboard);
  }
  // The source set in the constructor captures this, so it has to be withdrawn before the fixture
  // is destroyed.
  ~ItemRoutesTest() override {
    SetClipboardAccess(nullptr);
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
  }

  // The verbs are in the order of invocation, with repeats kept: a command run on two items one by
  // one gives "open" twice.
  [[nodiscard]] std::vector<std::string> InvokedVerbs() const {
    std::vector<std::string> verbs;
    for (const auto& invocation : fMenu->Invocations) verbs.push_back(invocation.Verb);
    return verbs;
  }

  // The children carry only the stream attribute and no file-system path. The tests rely on this:
  // explore has to open the item itself, and a deletion for good has to raise.
  std::shared_ptr<testing::TFakeShellFolder> fDesktop = std::make_shared<testing::TFakeShellFolder>(
      std::vector<testing::TFakeShellFolder::TChild>{{"a", SFGAO_STREAM}, {"b", SFGAO_STREAM}});
  std::shared_ptr<testing::TRecordingContextMenu> fMenu = New<TItemMenuDefaultMenu>("open");
  const std::shared_ptr<TInProcessClipboard> fClipboard = New<TInProcessClipboard>();
  // One number for each menu request, the count of children it named: {1, 1} means a menu for each
  // of two items, {2} one menu for both.
  std::vector<int> fRequests;
};

TEST_F(ItemRoutesTest, TheDefaultCommandTakesTheMenusDefaultEntryElseOpen) {
  struct TCase {
    std::string DefaultVerb;
    std::string Invoked;
  };
  for (const TCase& c : {TCase{"copy", "copy"}, TCase{"", "open"}}) {
    SCOPED_TRACE(c.DefaultVerb);
    // A new menu starts without invocations or queries, so each case is compared with its own
    // record only. An empty verb marks no entry as default, and "open" has to be chosen instead.
    fMenu = New<TItemMenuDefaultMenu>(c.DefaultVerb);
    TQelItemIdList::Create(testing::TFakeShellFolder::ChildList("a"))->InvokeCommand(saDefault);
    EXPECT_EQ(InvokedVerbs(), std::vector<std::string>{c.Invoked});
    ASSERT_FALSE(fMenu->Queries.empty());
    // The first query asks for the default entry alone, which spares the folder from building the
    // whole menu.
    EXPECT_EQ(fMenu->Queries.front().Flags, CMF_DEFAULTONLY);
  }
  // A folder that offers no menu: the item's display path with the code.
  fDesktop->InjectResult(testing::TFakeFolderCall::UIObject, E_NOINTERFACE);
  EXPECT_THROW(TQelItemIdList::Create(testing::TFakeShellFolder::ChildList("a"))->InvokeCommand(saCopy),
               EPaneviewError);
}

// The requests show how a command is routed: one menu for each item, one menu for all of them, or
// no menu where the collection does the work itself.
TEST_F(ItemRoutesTest, CommandsRunOnEachItemOrOnAllAtOnce) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Items;
    TShellCommand Command;
    std::vector<int> Requests;  // children per menu request
    std::vector<std::string> Invoked;
    bool Raises = false;
  };
  // In the pin row only one request is recorded for two items: the menu of a lacks the verb, the
  // exception ends the run, and b is never asked.
  const TCase cases[] = {
      {"default on each", {"a", "b"}, saDefault, {1, 1}, {"open", "open"}, false},
      {"explore on each: an item without a path opens itself", {"a", "b"}, saExplore, {1, 1}, {"open", "open"},
       false},
      {"pin on each: the first item's menu lacks it", {"a", "b"}, saPinToHome, {1}, {}, true},
      {"copy on all", {"a", "b"}, saCopy, {2}, {"copy"}, false},
      {"one item runs a command itself", {"a"}, saCut, {1}, {"cut"}, false},
      {"delete on all, once", {"a", "b"}, saDelete, {2}, {"delete"}, false},
      {"a free verb on all", {"a", "b"}, TShellCommand("zip"), {2}, {"zip"}, false},
      {"open with on all", {"a", "b"}, saOpenWith, {2}, {"openas"}, false},
      {"properties of one item on all: the menu lacks it", {"a"}, saProperties, {1}, {}, true},
      {"copying paths needs no menu", {"a", "b"}, saCopyPath, {}, {}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases use the same recording menu, so its invocations have to be emptied along with the
    // requests.
    fRequests.clear();
    fMenu->Invocations.clear();
    // The fake desktop is given as the folder of the items, so requests for several items reach it
    // as one call with several children.
    const auto collection = New<TItemIdListCollection>(fDesktop);
    for (const std::string& name : c.Items)
      collection->Add(TQelItemIdList::Create(testing::TFakeShellFolder::ChildList(name)));
    if (c.Raises)
      EXPECT_THROW(collection->InvokeCommand(c.Command), EPaneviewError);
    else
      collection->InvokeCommand(c.Command);
    EXPECT_EQ(fRequests, c.Requests);
    EXPECT_EQ(InvokedVerbs(), c.Invoked);
  }
  // A delete for good is the file operations' business, never a menu's:
  // items without file-system paths cannot be deleted so.
  fMenu->Invocations.clear();
  const auto collection = New<TItemIdListCollection>(fDesktop);
  for (const char* name : {"a", "b"})
    collection->Add(TQelItemIdList::Create(testing::TFakeShellFolder::ChildList(name)));
  EXPECT_THROW(collection->InvokeCommand(saDeleteNoUndo), EPaneviewError);
  EXPECT_TRUE(fMenu->Invocations.empty());
}

}  // namespace
}  // namespace qel
