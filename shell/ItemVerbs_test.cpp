/*
 * Runs the item verbs against a temporary home folder and checks their effects on the file system,
 * the clipboard, the bookmarks file and the recorded program starts. The fixture points the
 * environment into that folder and replaces the program starter, so a verb still looks its program
 * up in PATH but nothing is launched. Handlers that a test installs are process-wide and are reset
 * by the fixture afterwards. The last test needs none of this: it feeds Exec lines straight to
 * ExpandDesktopExec.
 */
#include "shell/ItemVerbs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Object.h"
#include "core/threading/QuietEnvironment.h"
#include "enumerators/ShellPathCommands.h"
#include "model/ClipboardAccess.h"
#include "model/CommandMenu.h"
#include "model/DragData.h"
#include "model/KeyboardModifiers.h"
#include "platform/OsError.h"
#include "shell/ItemVerbsOpenWith.h"
#include "shell/ItemVerbsTesting.h"
#include "shell/VirtualFolders.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
using enum TShellAction;
namespace stdfs = std::filesystem;

// One program start the verbs asked for.
using TVerbStart = testing::TRecordedStart;

// Binary mode keeps the bytes as they are. A missing file reads as empty text, so a comparison
// with expected content fails instead of throwing.
std::string VerbTestReadFile(const std::string& pPath) {
  std::ifstream stream(pPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}



// A temporary home with its own XDG folders, programs in PATH that the
// recording starter stands in for, a fresh clipboard and no modifier keys.
class ItemVerbsTest : public ::testing::Test {
 protected:
  // The members are initialized before this body runs, so the environment already names these
  // folders when they are created. No test may count on a folder that is missing from this list.
  ItemVerbsTest() {
    for (const char* folder : {"bin", "data", "config", "sysdata/applications", "sysconfig", "files/sub"})
      stdfs::create_directories(fFolder / folder);
    // The starter is replaced, but the verbs look for the program in PATH first, so files with
    // these names and the execute bit must exist there.
    for (const char* program : {"xdg-open", "x-terminal-emulator", "editor-app", "viewer-app"}) {
      const std::string path = fFolder.WriteFile(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
      ::chmod(path.c_str(), 0755);
    }
    // The blanks and the "&" in the name carry through most tests, so a verb that split or decoded
    // names would show up in several of them.
    fFile = fFolder.WriteFile("files/report & notes.txt", "text");
    stdfs::create_directories(fFolder / "mimeshare");
    // Links the system's MIME database into a data folder of its own, so that types are recognized
    // without /usr/share and its applications being searched.
    stdfs::create_directory_symlink("/usr/share/mime", fFolder / "mimeshare/mime");
  }
  ~ItemVerbsTest() override {
    // The handlers capture locals of the test body by reference, and those are gone by now; a
    // handler left installed would reach into them from the next test.
    SetCommandMenuHandler(nullptr);
    SetItemPropertiesHandler(nullptr);
  }

  // Declared first and so destroyed last: the environment members below point into this folder,
  // and the constructor uses it after them.
  const testing::TTemporaryFolder fFolder;
  const testing::TQuietScopedEnvironment fPath{"PATH", fFolder / "bin"};
  const testing::TQuietScopedEnvironment fDataHome{"XDG_DATA_HOME", fFolder / "data"};
  const testing::TQuietScopedEnvironment fConfigHome{"XDG_CONFIG_HOME", fFolder / "config"};
  // The system's MIME database stays reachable; its applications do not.
  const testing::TQuietScopedEnvironment fDataDirs{"XDG_DATA_DIRS", fFolder / "sysdata:" + fFolder / "mimeshare"};
  // Set as well because an unset variable falls back to /etc/xdg, and a mimeapps.list of the
  // machine could then change the order of the applications.
  const testing::TQuietScopedEnvironment fConfigDirs{"XDG_CONFIG_DIRS", fFolder / "sysconfig"};
  testing::TItemVerbSession fSession;
  // References to the session's members, so fSession has to stay declared above them.
  const std::shared_ptr<TInProcessClipboard>& fClipboard = fSession.Clipboard;
  std::vector<TVerbStart>& fStarts = fSession.Starts;
  std::string fFile;
};

TEST_F(ItemVerbsTest, DeleteGoesToTheTrashThatTrashListShowsAndForGoodWithoutUndo) {
  InvokeItemVerb(TShellCommand(saDelete), {fFile});
  EXPECT_FALSE(stdfs::exists(fFile));
  // RunTestCommand leaves the status alone when the command cannot be started, so the -1 makes the
  // check below fail in that case too.
  int status = -1;
  // An independent program reads the trash back, which checks the trash's format on disk and not
  // merely that the file has gone.
  const std::string listed = testing::TrashListing(status);
  ASSERT_EQ(status, 0) << "trash-list (trash-cli) is missing";
  EXPECT_NE(listed.find(fFile), std::string::npos) << listed;

  // Without undo, and with Shift held, nothing reaches the trash.
  const std::string second = fFolder.WriteFile("files/second.txt", "2");
  TShellCommand noUndo(saDelete);
  // The plain command above reached the trash with its options as constructed, so taking out this
  // one option is the sole difference here.
  noUndo.OperationOptions.Exclude(TOperationOption::soAllowUndo);
  InvokeItemVerb(noUndo, {second, fFolder / "files/sub"});
  EXPECT_FALSE(stdfs::exists(second));
  EXPECT_FALSE(stdfs::exists(fFolder / "files/sub"));
  const std::string third = fFolder.WriteFile("files/third.txt", "3");
  // Replaces the session's query that reports no keys. The session's destructor resets it, so the
  // test need not restore it.
  SetKeyboardModifiersQuery([] { return kDragKeyShift; });
  InvokeItemVerb(TShellCommand(saDelete), {third});
  EXPECT_FALSE(stdfs::exists(third));
  // The folder and both files are gone from the disk by now; their absence from the listing is
  // what tells a final deletion from a move to the trash.
  const std::string after = testing::TrashListing(status);
  EXPECT_EQ(after.find("second.txt"), std::string::npos) << after;
  EXPECT_EQ(after.find("third.txt"), std::string::npos) << after;
  EXPECT_EQ(after.find("/sub"), std::string::npos) << after;
}

TEST_F(ItemVerbsTest, CopyCutPasteAndCopyPathUseTheClipboard) {
  const std::vector<std::string> paths{fFile, fFolder / "files/sub"};
  InvokeItemVerb(TShellCommand(saCopy), paths);
  EXPECT_EQ(fClipboard->GetFileList(), paths);
  // A copy leaves the preferred effect at 0, and a cut further down sets kDropEffectMove; the
  // paste that follows copies in the first case and moves in the second.
  EXPECT_EQ(fClipboard->GetPreferredDropEffect(), 0u);
  // A single selected folder is the target of the paste, so the files land in "data" and the
  // source stays.
  InvokeItemVerb(TShellCommand(saPaste), {fFolder / "data"});
  EXPECT_EQ(VerbTestReadFile(fFolder / "data/report & notes.txt"), "text");
  EXPECT_TRUE(stdfs::exists(fFile));

  InvokeItemVerb(TShellCommand(saCut), {fFile});
  EXPECT_EQ(fClipboard->GetPreferredDropEffect(), kDropEffectMove);
  // Pasting on the folder's background moves the cut file.
  InvokeItemVerb(TShellCommand(saPaste), {}, fFolder / "config");
  EXPECT_TRUE(stdfs::exists(fFolder / "config/report & notes.txt"));
  EXPECT_FALSE(stdfs::exists(fFile));
  // The cut file has been moved, and the verb is expected to be gone even for a folder that could
  // take files: a cut can be pasted once.
  EXPECT_FALSE(ItemVerbOffered(TShellCommand(saPaste), {fFolder / "files"}));

  InvokeItemVerb(TShellCommand(saCopyPath), paths);
  // The paths are joined with a line break and none follows the last. The "/" binds tighter than
  // "+", so the folder's path is complete before it is appended.
  EXPECT_EQ(fClipboard->GetText(), fFile + "\n" + fFolder / "files/sub");
}

// Names are data: a line break or "&" stays inside the one argument.
TEST_F(ItemVerbsTest, ProgramsGetTheirArgumentsAndFolderAsGiven) {
  const std::string odd = fFolder.WriteFile("files/two\nlines & more.txt", "x");
  const std::string files = fFolder / "files";
  const std::string sub = fFolder / "files/sub";
  struct Case {
    TShellAction Action;
    std::vector<std::string> Paths;
    std::string Background;
    TVerbStart Expected;
  };
  // Exploring a file opens the folder that holds it, while exploring a folder opens the folder
  // itself. A command prompt gets its folder as the working folder and not as an argument, and
  // works on the background too.
  const Case cases[] = {
      {saOpen, {odd}, {}, {"xdg-open", {odd}, {}}},
      {saDefault, {odd, sub}, {}, {"xdg-open", {sub}, {}}},
      {saExplore, {odd}, {}, {"xdg-open", {files}, {}}},
      {saExplore, {sub}, {}, {"xdg-open", {sub}, {}}},
      {saOpenCommandPrompt, {odd}, {}, {"x-terminal-emulator", {}, files}},
      {saOpenCommandPrompt, {sub}, {}, {"x-terminal-emulator", {}, sub}},
      {saOpenCommandPrompt, {}, sub, {"x-terminal-emulator", {}, sub}},
  };
  for (const auto& c : cases) {
    // The starts pile up in the session, so each case begins with an empty list.
    fStarts.clear();
    InvokeItemVerb(TShellCommand(c.Action), c.Paths, c.Background);
    ASSERT_FALSE(fStarts.empty()) << GetShellActionVerb(c.Action);
    // Compares the last start because several items give several: for the pair of odd and sub the
    // last one must be sub.
    EXPECT_EQ(fStarts.back(), c.Expected) << GetShellActionVerb(c.Action);
  }
  // Without the program nothing starts and the caller hears of it.
  const testing::TQuietScopedEnvironment noPath("PATH", fFolder / "data");
  fStarts.clear();
  EXPECT_THROW(InvokeItemVerb(TShellCommand(saOpen), {odd}), EOSError);
  EXPECT_TRUE(fStarts.empty());
}

TEST_F(ItemVerbsTest, RenameNeverReplacesAndNewFoldersAreNumbered) {
  const std::string other = fFolder.WriteFile("files/other.txt", "other");
  // A try block instead of EXPECT_THROW, since the error code has to be checked as well: the name
  // being taken must be told apart from other failures.
  try {
    InvokeItemVerb(TShellCommand(saRename, "other.txt"), {fFile});
    ADD_FAILURE() << "renamed over an existing file";
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_FILE_EXISTS);
  }
  EXPECT_EQ(VerbTestReadFile(other), "other");
  // A new name is a name and not a path; with the "../" accepted, the rename would move the file
  // out of its folder.
  EXPECT_THROW(InvokeItemVerb(TShellCommand(saRename, "../escape.txt"), {fFile}), EOSError);
  // Differs from the old name in upper and lower case alone, which must count as a free name and
  // not as a clash with the file itself.
  InvokeItemVerb(TShellCommand(saRename, "Report & Notes.txt"), {fFile});
  EXPECT_EQ(VerbTestReadFile(fFolder / "files/Report & Notes.txt"), "text");
  // Two items make the verb unavailable, which is the caller's error and so EInvalidOperation,
  // unlike the EOSError of a rename that was tried and failed.
  EXPECT_THROW(InvokeItemVerb(TShellCommand(saRename, "x"), {other, fFolder / "files/sub"}), EInvalidOperation);

  const std::string folder = fFolder / "files";
  // The first call gets the plain name and the next two get the numbers 1 and 2, so the counting
  // starts with the second folder.
  for (int i = 0; i < 3; ++i) InvokeItemVerb(TShellCommand(saCreateNewFolder, "Reports"), {}, folder);
  for (const char* made : {"Reports", "Reports (1)", "Reports (2)"})
    EXPECT_TRUE(stdfs::is_directory(folder + "/" + made)) << made;
  EXPECT_FALSE(ItemVerbOffered(TShellCommand(saCreateNewFolder), {fFile}));
}

TEST_F(ItemVerbsTest, VerbListsFollowTheSelectionAndTheInstalledHandlers) {
  const std::string folder = fFolder / "files/sub";
  // A single file offers "openas" and "rename". Adding a folder to the selection, as in the next
  // check, takes both away.
  EXPECT_EQ(ItemVerbsFor({fFile}), (std::vector<std::string>{"open", "openas", "explore", "cmd", "cut", "copy",
                                                              "delete", "rename", "copypath"}));
  EXPECT_EQ(ItemVerbsFor({folder, fFile}),
            (std::vector<std::string>{"open", "explore", "cmd", "cut", "copy", "delete", "copypath"}));
  EXPECT_EQ(ItemVerbsFor({}, folder), (std::vector<std::string>{"NewFolder", "cmd"}));
  // Neither paths nor a background folder: there is nothing to act on, so the list is empty and no
  // error is raised.
  EXPECT_TRUE(ItemVerbsFor({}).empty());

  std::vector<std::string> shown;
  SetItemPropertiesHandler([&shown](const std::vector<std::string>& pPaths) { shown = pPaths; });
  // With files on the clipboard "paste" appears, and with the handler installed "properties" does;
  // the lists above were taken before either was set. "pintohome" depends on the selection being a
  // folder.
  fClipboard->SetFileList({fFile});
  EXPECT_EQ(ItemVerbsFor({folder}), (std::vector<std::string>{"open", "explore", "cmd", "cut", "copy", "paste",
                                                               "delete", "rename", "copypath", "pintohome",
                                                               "properties"}));
  EXPECT_EQ(ItemVerbsFor({}, folder), (std::vector<std::string>{"NewFolder", "paste", "cmd", "properties"}));
  InvokeItemVerb(TShellCommand(saProperties), {fFile});
  EXPECT_EQ(shown, std::vector<std::string>{fFile});
}

TEST_F(ItemVerbsTest, PinToHomeAddsOneEncodedBookmark) {
  const std::string folder = fFolder / "files/sub";
  fFolder.WriteFile("config/gtk-3.0/bookmarks", "file:///existing Label");
  stdfs::create_directories(fFolder / "config/gtk-3.0");
  fFolder.WriteFile("config/gtk-3.0/bookmarks", "file:///existing Label");
  // The line break would split a bookmark in two, as the file holds one per line, so the name must
  // be stored percent-encoded.
  const std::string odd = fFolder / "files/new\nline & x";
  stdfs::create_directories(odd);
  InvokeItemVerb(TShellCommand(saPinToHome), {folder});
  // The same folder again: the expected text below holds its line once.
  InvokeItemVerb(TShellCommand(saPinToHome), {folder});
  InvokeItemVerb(TShellCommand(saPinToHome), {odd});
  const std::string text = VerbTestReadFile(GtkBookmarksFile());
  // The existing line had no line break at its end, so one must be added before the new entry. A
  // line break becomes %0A, a blank %20 and "&" %26, while the slashes stay.
  EXPECT_EQ(text, "file:///existing Label\nfile://" + fFolder.Path() + "/files/sub\nfile://" + fFolder.Path() +
                      "/files/new%0Aline%20%26%20x\n");
  EXPECT_FALSE(ItemVerbOffered(TShellCommand(saPinToHome), {fFile}));
}

// The associations of a test mimeapps.list: the default first, then added
// ones, then the entries that list the type; removed and hidden ones left out.
TEST_F(ItemVerbsTest, OpenWithListsTheAssociatedApplicationsAndStartsTheChosenOne) {
  // The action group after the main one has a Name of its own; reading it in place of the main
  // group's would put "Not this" into the list.
  const auto app = [this](const std::string& pId, const std::string& pBody) {
    fFolder.WriteFile("sysdata/applications/" + pId,
                      "[Desktop Entry]\nType=Application\n" + pBody + "\n[Desktop Action x]\nName=Not this\n");
  };
  // Its MimeType does not match the test file, so the application can get into the list through
  // the default association alone.
  app("editor.desktop", "Name=Notes & Co\nExec=editor-app --new %F\nMimeType=text/x-never;");
  app("viewer.desktop", "Name=Viewer\nExec=viewer-app %f\nMimeType=text/plain;");
  app("added.desktop", "Name=Added\nExec=viewer-app --added %U");
  app("removed.desktop", "Name=Removed\nExec=viewer-app\nMimeType=text/plain;");
  app("hidden.desktop", "Name=Hidden\nExec=viewer-app\nHidden=true\nMimeType=text/plain;");
  // Has no Exec line, so it must be left out although its type matches.
  app("broken.desktop", "Name=Broken\nMimeType=text/plain;");
  fFolder.WriteFile("config/mimeapps.list",
                    "[Default Applications]\ntext/plain=missing.desktop;editor.desktop\n"
                    "[Added Associations]\ntext/plain=added.desktop;\n"
                    "[Removed Associations]\ntext/plain=removed.desktop;\n");
  const auto applications = OpenWithApplications(fFile);
  std::vector<std::string> names;
  for (const auto& application : applications) names.push_back(application.Name);
  // For text/plain the defaults come first: missing.desktop is not installed and is passed over,
  // then the editor follows. The added association is next, and of the entries that list the type
  // just the viewer is left after the removed, hidden and broken ones.
  EXPECT_EQ(names, (std::vector<std::string>{"Notes & Co", "Added", "Viewer"}));

  std::vector<std::string> captions;
  SetCommandMenuHandler([&captions](const TCommandMenu& pMenu, TPoint) -> const TCommandMenuItem* {
    for (const auto& item : pMenu) captions.push_back(item.Caption);
    // The pointer must lead into the menu that was passed in; choosing its first item picks the
    // default application.
    return &pMenu.front();
  });
  const std::string odd = fFolder.WriteFile("files/two\nlines & more.txt", "x");
  InvokeItemVerb(TShellCommand(saOpenWith), {odd, fFile});
  // The "&" of a name is no shortcut mark.
  EXPECT_EQ(captions, (std::vector<std::string>{"Notes && Co", "Added", "Viewer"}));
  // %F takes both files at once, so there is one start, and the line break in the first name does
  // not make it two arguments.
  ASSERT_EQ(fStarts.size(), 1u);
  EXPECT_EQ(fStarts.front(), (TVerbStart{"editor-app", {"--new", odd, fFile}, {}}));
  EXPECT_FALSE(ItemVerbOffered(TShellCommand(saOpenWith), {fFolder / "files/sub"}));
}

// A program for a terminal (Terminal=true) runs in the terminal emulator,
// its argv after "-e" as it stands; without an emulator the user reads why
// and nothing starts on the program's own output.
TEST_F(ItemVerbsTest, OpenWithRunsTerminalProgramsInTheTerminalEmulator) {
  fFolder.WriteFile("sysdata/applications/vi.desktop",
                    "[Desktop Entry]\nType=Application\nName=Vi Improved\nExec=editor-app -R %F\nTerminal=true\n"
                    "MimeType=text/plain;\n");
  // The menu's first item is the terminal program, the one application installed in this test.
  SetCommandMenuHandler([](const TCommandMenu& pMenu, TPoint) -> const TCommandMenuItem* { return &pMenu.front(); });
  // The name looks like the emulator's own option and like a shell command; it must arrive as one
  // argument with its full path.
  const std::string odd = fFolder.WriteFile("files/-e; rm x.txt", "x");
  InvokeItemVerb(TShellCommand(saOpenWith), {odd, fFile});
  ASSERT_EQ(fStarts.size(), 1u);
  EXPECT_EQ(fStarts.front(), (TVerbStart{"x-terminal-emulator", {"-e", "editor-app", "-R", odd, fFile}, {}}));

  fStarts.clear();
  // The program's lookup in PATH now fails, while editor-app is still there, so the error can come
  // from the missing emulator alone.
  stdfs::remove(fFolder / "bin/x-terminal-emulator");
  try {
    InvokeItemVerb(TShellCommand(saOpenWith), {fFile});
    ADD_FAILURE() << "started without a terminal";
  } catch (const EOSError& error) {
    // The message must name both the application and the program that is missing, so that the user
    // knows what to install.
    EXPECT_NE(std::string(error.what()).find("Vi Improved"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("x-terminal-emulator"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(fStarts.empty());
}

// A type no application opens says so in the menu instead of showing nothing.
TEST_F(ItemVerbsTest, OpenWithSaysWhenNoApplicationOpensTheType) {
  std::vector<TCommandMenuItem> shown;
  SetCommandMenuHandler([&shown](const TCommandMenu& pMenu, TPoint) -> const TCommandMenuItem* {
    // Copies the menu, since it belongs to the caller and the checks run after the verb has
    // returned.
    shown = pMenu;
    // Returns the item although it is disabled, to show that choosing it starts nothing.
    return &pMenu.front();
  });
  // The fixture installs no desktop entries, so whatever type the content suggests has no
  // application.
  const std::string unknown = fFolder.WriteFile("files/data.never-registered", "x");
  InvokeItemVerb(TShellCommand(saOpenWith), {unknown});
  // ASSERT ends the test here when the count is wrong, so front() below is not called on an empty
  // list.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front().Caption, "No application is registered for this type of file");
  EXPECT_FALSE(shown.front().Enabled);
  EXPECT_TRUE(fStarts.empty());
}

TEST(ItemVerbsExecTest, ExecLinesBecomeArgvWithoutSplittingFileNames) {
  // One name with blanks and "&" and one with a line break; in each expected argv they must appear
  // whole.
  const std::vector<std::string> two{"/a b/one & x.txt", "/c/two\nlines"};
  struct Case {
    std::string Exec;
    std::vector<std::string> Files;
    std::vector<std::vector<std::string>> Expected;
  };
  // The long row covers quoting and the codes together: \" gives a quote, "100%%" gives "100%", %i
  // gives two arguments, and the dropped %d leaves an empty one. The last two rows, an unclosed
  // quote and an empty line, give no command at all, unlike "app %F" without files, which gives
  // one.
  const Case cases[] = {
      {"app %F", two, {{"app", two[0], two[1]}}},
      {"app %U --end", two, {{"app", two[0], two[1], "--end"}}},
      // One file at a time: one start per file.
      {"app -x %f", two, {{"app", "-x", two[0]}, {"app", "-x", two[1]}}},
      {"app --file=%u", {two[0]}, {{"app", "--file=" + two[0]}}},
      // No file code: the files follow.
      {"app", two, {{"app", two[0], two[1]}}},
      {"\"/opt/my app/run\" \"quoted \\\"arg\\\"\" 100%% %c %k %i %d", {},
       {{"/opt/my app/run", "quoted \"arg\"", "100%", "Name & X", "/apps/x.desktop", "--icon", "icon-x", ""}}},
      {"app %F", {}, {{"app"}}},
      {"app \"unclosed", two, {}},
      {"", two, {}},
  };
  // Each case gets an application of its own with the same name, desktop file and icon, so the
  // Exec line and the files are all that differ.
  for (const auto& c : cases) {
    TOpenWithApplication application;
    application.Exec = c.Exec;
    application.Name = "Name & X";
    application.DesktopFile = "/apps/x.desktop";
    application.Icon = "icon-x";
    EXPECT_EQ(ExpandDesktopExec(application, c.Files), c.Expected) << c.Exec;
  }
}

}  // namespace
}  // namespace qel
