// The shell list in a window of its own over a temporary tree, driven as a
// user drives it: keys typed with xdotool, the clipboard read and written
// with xclip, a drag from a second window with xdotool's mouse, and what
// happened checked on disk with the desktop's own tools (diff, stat,
// trash-list, desktop-file-validate). The home folder, the trash and the
// templates are temporary, so nothing of the user's is touched.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtGui/QClipboard>
#include <QtGui/QDrag>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "core/threading/QuietEnvironment.h"
#include "model/ClipboardAccess.h"
#include "model/DragData.h"
#include "shell/controls/ShellList.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/ClipboardInstallation.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ToolTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs a tool while the event loop keeps going, so that the list can answer
// the X server (clipboard requests, typed keys) meanwhile.
testing::TToolResult RunProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                                bool detachedOwner = false) {
  std::vector<std::string> words;
  for (const QString& argument : arguments) words.push_back(argument.toStdString());
  testing::TToolOptions options;
  // A default QByteArray is null, so the tool gets no input setting at all, while an array that is
  // empty but not null is still passed on as input.
  if (!input.isNull()) options.Input = input.toStdString();
  // xclip started with -i stays in the background to serve the selection and keeps its inherited
  // output open. Callers pass true for it, so that nothing waits for that output to end.
  options.DiscardOutput = detachedOwner;
  return testing::RunTool(program.toStdString(), words, options);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A window that drags its files out, offering copy and move, and remembers
// what the target answered.
class TDragSourceWindow final : public QWidget {
 public:
  explicit TDragSourceWindow(std::vector<std::string> paths) : fPaths(std::move(paths)) {
    setWindowTitle("drag source");
    // The centre is (79, 59), so the press there and the first nudge of 20 pixels, to (99, 79),
    // both land inside the window.
    resize(160, 120);
  }
  Qt::DropAction Result = Qt::IgnoreAction;
  // Result starts with the same value that a refused drop returns, so this flag is what tells a
  // drag that ran from one that never began.
  bool Dragged = false;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    if ((event->buttons() & Qt::LeftButton) == 0 || Dragged) return;
    // Set before exec, because exec runs an event loop of its own, and a further mouse move
    // delivered there would otherwise start a second drag.
    Dragged = true;
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kUriListMimeType), QByteArray::fromStdString(TDragData{fPaths}.ToUriList()));
    // The drag takes ownership of the data. The drag itself has to be on the heap, as Qt disposes
    // of it after the drop.
    drag->setMimeData(data);
    // Blocks until the drop or the cancel and returns the action the target reported. Move is the
    // default, so the test holds Ctrl to ask for a copy.
    Result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  }

 private:
  std::vector<std::string> fPaths;
};

class ShellListXTest : public ::testing::Test {
 protected:
  ShellListXTest()
      : fData("XDG_DATA_HOME", fHome / "data"),
        fConfig("XDG_CONFIG_HOME", fHome / "config"),
        fHomeVariable("HOME", fHome.Path()) {}

  void SetUp() override {
    // A skip here leaves SetUp and the test body is not run, but TearDown still is.
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    for (const char* tool : {"xdotool", "xclip", "trash-list", "desktop-file-validate", "diff"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    InstallSystemClipboard();
    fs::create_directories(fTree / "docs/deep");
    fs::create_directories(fTree / "pictures");
    fs::create_directories(fTree / "target");
    static_cast<void>(fTree.WriteFile("docs/report.txt", "report"));
    static_cast<void>(fTree.WriteFile("docs/.config", "hidden"));
    static_cast<void>(fTree.WriteFile("notes.txt", "notes"));
    static_cast<void>(fTree.WriteFile("zeta.txt", "zeta"));
    static_cast<void>(fTree.WriteFile(".profile", "hidden"));
    fList.setWindowTitle("shell list under test");
    // ListedByLs uses ls -A, which lists dot files, so the list has to show .profile and
    // docs/.config for the two to match.
    fList.SetShowHidden(true);
    fList.resize(640, 420);
    fList.show();
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fList.isVisible(); }));
    // Comes after the tree is written, so the first reading of the folder finds all its entries.
    fList.SetPath(fTree.Path());
  }
  // Also runs after a skipped or failed SetUp, so it cannot count on InstallSystemClipboard having
  // been called.
  void TearDown() override { SetClipboardAccess({}); }

  // The keys typed into the list's window, as a user types them, then a wait
  // until `done` holds (when given) or until xdotool has ended. The window
  // takes the focus from Qt and the wait watches the list, not xdotool's end.
  // xdotool runs detached, so it is never killed in the middle of a key
  // sequence, which would leave a modifier held down.
  void Type(const QString& keys, const std::function<bool()>& done = {}) {
    fList.window()->activateWindow();
    fList.CurrentView().setFocus();
    // xdotool types into whichever window has the focus, so no key may be sent before this holds.
    // The assertion leaves only this helper: the calling test goes on to its own checks.
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fList.window()->isActiveWindow(); }, 10s))
        << "the list's window did not get the keyboard focus";
    // The whole combination, such as "ctrl+c", is one argument, so xdotool presses its keys
    // together and releases them in turn.
    const int typing = testing::StartTool("xdotool", {"key", "--delay", "40", keys.toStdString()});
    ASSERT_NE(typing, 0);
    if (done) {
      EXPECT_TRUE(testing::ProcessEventsUntil(done, 15s)) << "typing " << keys.toStdString();
    } else {
      // Signal 0 delivers nothing and only asks whether the process exists. The result is dropped,
      // so the test goes on after about 5 s at the latest, whatever the answer.
      static_cast<void>(testing::ProcessEventsUntil(
          [&] { return ::kill(typing, 0) != 0; }, 5s));
    }
    // The condition is never true, which makes this a plain pause with events still handled.
    // `done` can hold while xdotool is still releasing keys, and those releases should arrive
    // before the next step.
    static_cast<void>(testing::ProcessEventsUntil([] { return false; }, 200ms));
  }
  void Select(const std::string& caption) {
    // Cleared first, so a caption that no item has leaves nothing selected. The shortcut test
    // relies on that to try a second caption.
    fList.CurrentView().clearSelection();
    for (int i = 0; i < fList.ItemCount(); ++i)
      if (fList.Item(i).GetCaption() == caption) {
        fList.SetItemSelected(i, true);
        fList.SetFocusedIndex(i);
      }
  }
  // Whether the list put `path` on the clipboard, cut or copied as `verb` says.
  static bool OnClipboard(const std::string& verb, const std::string& path) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) return false;
    const std::string files = data->data("x-special/gnome-copied-files").toStdString();
    return files.starts_with(verb + "\n") && files.find(path) != std::string::npos;
  }
  [[nodiscard]] std::vector<std::string> Captions() const {
    std::vector<std::string> result;
    for (int i = 0; i < fList.ItemCount(); ++i) result.push_back(fList.Item(i).GetCaption());
    return result;
  }
  // What `ls -A` lists, folders first, each group in its order.
  static std::vector<std::string> ListedByLs(const std::string& folder) {
    // The -p option marks folders with a trailing slash, which is how the loop tells them apart.
    // Output into a pipe has one name per line. The folder goes between single quotes and so must
    // not contain one.
    const auto result = RunProgram("sh", {"-c", QString::fromStdString("cd '" + folder + "' && ls -A -p")});
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::string rest = result.Output;
    // For "docs/", newline, "notes.txt", newline, the first round puts "docs" in the folders, the
    // second puts "notes.txt" in the files, and then the rest is empty and the loop ends.
    while (!rest.empty()) {
      const auto end = rest.find('\n');
      std::string line = rest.substr(0, end);
      // A last line without a newline has been taken whole by the substr above, so the rest
      // becomes empty instead of being cut at npos + 1.
      rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
      if (line.empty()) continue;
      if (line.back() == '/') {
        line.pop_back();
        folders.push_back(line);
      } else {
        files.push_back(line);
      }
    }
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
  }
  static std::string Clip(const QString& type) {
    // Asks as a foreign program would. When the list owns the clipboard, the answer comes from
    // this very process, unlike in OnClipboard, which reads it through Qt directly.
    return RunProgram("xclip", {"-o", "-selection", "clipboard", "-t", type}).Output;
  }

  // The order of these members matters: the folders exist before the variables that name them, and
  // the list comes last, so it is built with the temporary home already in force and destroyed
  // before the variables and folders go.
  const testing::TTemporaryFolder fHome;
  const testing::TTemporaryFolder fTree;
  const testing::TQuietScopedEnvironment fData;
  const testing::TQuietScopedEnvironment fConfig;
  const testing::TQuietScopedEnvironment fHomeVariable;
  TQelShellList fList;
};

TEST_F(ShellListXTest, KeysBrowseTheTreeAndEachFolderShowsWhatLsShows) {
  // Compared without a wait, so the list must be filled by the time SetPath returns.
  EXPECT_EQ(Captions(), ListedByLs(fTree.Path()));
  Select("docs");
  Type("Return", [&] { return fList.Path() == fTree / "docs"; });
  EXPECT_EQ(fList.Path(), fTree / "docs");
  EXPECT_EQ(Captions(), ListedByLs(fTree / "docs"));
  Type("BackSpace", [&] { return fList.Path() == fTree.Path(); });
  EXPECT_EQ(fList.Path(), fTree.Path());
  // Going up leaves the folder just left selected.
  EXPECT_EQ(fList.SelectedFiles(), (std::vector<std::string>{"docs"}));
  // BackSpace is a step in the history too: the list has been in the tree, docs and the tree
  // again, so back leads to docs and forward to the tree.
  Type("alt+Left", [&] { return fList.Path() == fTree / "docs"; });
  EXPECT_EQ(fList.Path(), fTree / "docs");
  Type("alt+Right", [&] { return fList.Path() == fTree.Path(); });
  EXPECT_EQ(fList.Path(), fTree.Path());
  fList.SetShowParentFolder(true);
  fList.SetPath(fTree / "docs");
  // The caption of the parent row has a space on each side of the dots, and Select compares
  // captions exactly.
  Select(" .. ");
  Type("Return", [&] { return fList.Path() == fTree.Path(); });
  EXPECT_EQ(fList.Path(), fTree.Path());
  // ls -A leaves out "..", so the parent row has to go before the captions are compared with it
  // again.
  fList.SetShowParentFolder(false);

  // Changes on disk: a touched file appears in its sorted place, a file in
  // a sub-folder adds nothing, the shown folder moved is followed and
  // removed is left for the nearest folder that is still there.
  ASSERT_EQ(std::system(("touch '" + (fTree / "middle.txt") + "'").c_str()), 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return Captions() == ListedByLs(fTree.Path()); }));
  const auto before = Captions();
  ASSERT_EQ(std::system(("touch '" + (fTree / "docs/sub.txt") + "'").c_str()), 0);
  // That nothing happens cannot be waited for as a condition, so a late change gets a fixed 700 ms
  // to show itself.
  static_cast<void>(testing::ProcessEventsUntil([] { return false; }, 700ms));
  EXPECT_EQ(Captions(), before);
  fList.SetPath(fTree / "docs");
  ASSERT_EQ(std::system(("mv '" + (fTree / "docs") + "' '" + (fTree / "papers") + "'").c_str()), 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fList.Path() == fTree / "papers"; })) << fList.Path();
  ASSERT_EQ(std::system(("rm -r '" + (fTree / "papers") + "'").c_str()), 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fList.Path() == fTree.Path(); })) << fList.Path();
  EXPECT_TRUE(testing::SaveScreenshot(fList, "shell_list_browsing"));
}

TEST_F(ShellListXTest, CopyCutAndPasteGoThroughTheDesktopsClipboard) {
  Select("notes.txt");
  Type("ctrl+c", [&] { return OnClipboard("copy", fTree / "notes.txt"); });
  // The / joins before the + does, so the path is complete when the scheme and the line end are
  // added.
  EXPECT_EQ(Clip("text/uri-list"), "file://" + fTree / "notes.txt" + "\r\n");
  EXPECT_TRUE(Clip("x-special/gnome-copied-files").starts_with("copy\n"));
  Select("zeta.txt");
  Type("ctrl+x", [&] { return OnClipboard("cut", fTree / "zeta.txt"); });
  EXPECT_TRUE(Clip("x-special/gnome-copied-files").starts_with("cut\n"));
  // The cut is marked a second time in the form KDE programs read.
  EXPECT_EQ(Clip("application/x-kde-cutselection"), "1");

  // Files a file manager put on the clipboard are pasted as copies with
  // their modes and times.
  const testing::TTemporaryFolder source;
  fs::create_directories(source / "set/inner");
  // The length is given because the data starts with a NUL, at which a plain C string would end at
  // once: 3 control bytes and the 6 letters of "binary" make 9.
  const std::string file = source.WriteFile("set/inner/data.bin", std::string("\0\1\2binary", 9));
  ::chmod(file.c_str(), 0600);
  // Two days back, so a copy stamped with the time of pasting cannot pass for one that kept its
  // time.
  fs::last_write_time(file, fs::file_time_type::clock::now() - 48h);
  EXPECT_EQ(RunProgram("xclip", {"-i", "-selection", "clipboard", "-t", "text/uri-list"},
                       QByteArray::fromStdString("file://" + source / "set" + "\r\n"), true)
                .ExitCode,
            0);
  fList.SetPath(fTree / "target");
  Type("ctrl+v", [&] { return fs::exists(fTree / "target/set/inner/data.bin"); });
  // diff -r compares names and contents only, which is why modes and times are checked with stat
  // below.
  EXPECT_EQ(RunProgram("diff", {"-r", QString::fromStdString(source / "set"),
                                QString::fromStdString(fTree / "target/set")})
                .ExitCode,
            0);
  struct stat original {};
  struct stat copied {};
  ASSERT_EQ(::stat(file.c_str(), &original), 0);
  ASSERT_EQ(::stat((fTree / "target/set/inner/data.bin").c_str(), &copied), 0);
  EXPECT_EQ(copied.st_mode, original.st_mode);
  // Whole seconds are compared, so a fraction lost in copying does not matter.
  EXPECT_EQ(copied.st_mtim.tv_sec, original.st_mtim.tv_sec);

  // After a cut the files move.
  fList.SetPath(fTree.Path());
  Select("zeta.txt");
  // Cut once more because xclip has owned the clipboard since the first cut. That cut was never
  // pasted, so zeta.txt is still in its place.
  Type("ctrl+x", [&] { return OnClipboard("cut", fTree / "zeta.txt"); });
  fList.SetPath(fTree / "target");
  // Both halves are needed: a plain copy would satisfy the first alone.
  Type("ctrl+v", [&] { return fs::exists(fTree / "target/zeta.txt") && !fs::exists(fTree / "zeta.txt"); });
  EXPECT_FALSE(fs::exists(fTree / "zeta.txt"));

  // A list naming another host, another scheme or a NUL byte adds nothing.
  EXPECT_EQ(RunProgram("xclip", {"-i", "-selection", "clipboard", "-t", "text/uri-list"},
                       QByteArray("file://elsewhere/etc/hostname\r\nhttps://example.org/x\r\nfile:///tmp/a%00b\r\n"),
                       true)
                .ExitCode,
            0);
  // Counts the direct entries, here "set" and "zeta.txt", so 2 before and 2 after.
  const auto count = std::distance(fs::directory_iterator(fTree / "target"), fs::directory_iterator());
  // No condition is given, as the expected outcome is that nothing changes.
  Type("ctrl+v");
  EXPECT_EQ(std::distance(fs::directory_iterator(fTree / "target"), fs::directory_iterator()), count);
}

TEST_F(ShellListXTest, DeleteTrashesAndShiftDeleteRemovesForGood) {
  Select("notes.txt");
  Type("Delete", [&] { return !fs::exists(fTree / "notes.txt"); });
  EXPECT_FALSE(fs::exists(fTree / "notes.txt"));
  const std::string trashed = RunProgram("trash-list", {}).Output;
  // trash-list prints the path a file was deleted from, so the original path is what to look for.
  EXPECT_NE(trashed.find(fTree / "notes.txt"), std::string::npos) << trashed;
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return Captions() == ListedByLs(fTree.Path()); }));
  Select("zeta.txt");
  Type("shift+Delete", [&] { return !fs::exists(fTree / "zeta.txt"); });
  EXPECT_NE(RunProgram("stat", {QString::fromStdString(fTree / "zeta.txt")}).ExitCode, 0);
  // The file is gone from the tree after either kind of delete, so its absence from the trash is
  // what proves the permanent one.
  EXPECT_EQ(RunProgram("trash-list", {}).Output.find(fTree / "zeta.txt"), std::string::npos);
}

TEST_F(ShellListXTest, NewFromTemplatesAndPasteShortcutMakeValidFiles) {
  fs::create_directories(fHome / "Templates");
  static_cast<void>(fHome.WriteFile("Templates/Letter.odt", "letter template"));
  fs::create_directories(fHome / "config");
  // $HOME stands for the temporary home here, as the fixture has set that variable. The file is
  // written before BackgroundMenu is called, so the menu can find the template.
  static_cast<void>(fHome.WriteFile("config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/Templates\"\n"));
  fList.SetPath(fTree / "target");
  QMenu& menu = fList.BackgroundMenu();
  auto* newMenu = menu.findChild<QMenu*>(fList.objectName() + "_NewMenu");
  ASSERT_NE(newMenu, nullptr);
  QAction* letter = nullptr;
  for (QAction* action : newMenu->actions())
    if (action->text() == "Letter") letter = action;
  ASSERT_NE(letter, nullptr);
  // Five rounds take the names "Letter.odt" and "Letter (1).odt" to "Letter (4).odt". An editor
  // left open by one round is closed before the next.
  for (int i = 0; i < 5; ++i) {
    letter->trigger();
    if (fList.Editor() != nullptr) fList.Editor()->close();
  }
  for (const char* name : {"Letter.odt", "Letter (1).odt", "Letter (4).odt"})
    EXPECT_EQ(RunProgram("cmp", {QString::fromStdString(fHome / "Templates/Letter.odt"),
                                 QString::fromStdString(fTree / "target/" + name)})
                  .ExitCode,
              0)
        << name;
  fList.SetShowErrorMessages(false);
  // With those five names taken, a further file is refused instead of being numbered 5.
  EXPECT_FALSE(fList.CreateNewFile({"Letter", ".odt", fHome / "Templates/Letter.odt"}));

  // Paste shortcut: a desktop entry that the desktop's checker accepts and
  // that opens into its folder.
  GetClipboardAccess()->SetFileList({fTree / "pictures"});
  fList.PasteShortcuts();
  const std::string link = fTree / "target/pictures.desktop";
  ASSERT_TRUE(fs::exists(link));
  EXPECT_EQ(RunProgram("desktop-file-validate", {QString::fromStdString(link)}).ExitCode, 0) << ReadFile(link);
  fList.SmartRefresh();
  Select("pictures.desktop");
  // The entry may be captioned with or without its extension. If the first name matched nothing,
  // no item is selected and the second is tried.
  if (fList.SelectedItem() == nullptr) Select("pictures");
  EXPECT_TRUE(testing::SaveScreenshot(fList, "shell_list_new_files"));
  Type("Return", [&] { return fList.Path() == fTree / "pictures"; });
  EXPECT_EQ(fList.Path(), fTree / "pictures");
}

TEST_F(ShellListXTest, ADragFromAnotherWindowCopiesOnceAndTheSourceKeepsItsFiles) {
  const testing::TTemporaryFolder source;
  fs::create_directories(source / "bundle");
  static_cast<void>(source.WriteFile("bundle/one.txt", "one"));
  TDragSourceWindow window({source / "bundle"});
  // The list is 640 wide and goes to the left edge, so a window starting at 700 does not cover it.
  window.move(700, 0);
  window.show();
  fList.move(0, 0);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return window.isVisible(); }));
  // A window manager may still be placing the windows, and the screen positions below are right
  // only once they have settled.
  static_cast<void>(testing::ProcessEventsUntil([] { return false; }, 300ms));
  const QPoint from = window.mapToGlobal(window.rect().center());
  // The "target" row of the list.
  int row = -1;
  for (int i = 0; i < fList.ItemCount(); ++i)
    if (fList.Item(i).GetCaption() == "target") row = i;
  ASSERT_GE(row, 0);
  const QRect rect = fList.ReportView().visualRect(fList.Model().index(row, 0));
  const QPoint to = fList.ReportView().viewport()->mapToGlobal(rect.center());
  // One xdotool call does it all, since the button and Ctrl have to stay down from step to step.
  // The pointer stops 10 pixels beside the goal first, so the list sees movement over the row
  // before the drop.
  const QStringList steps = {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1",
                             "mousemove", QString::number(from.x() + 20), QString::number(from.y() + 20),
                             "sleep", "0.3", "keydown", "ctrl",
                             "mousemove", QString::number(to.x() + 10), QString::number(to.y()),
                             "sleep", "0.3", "mousemove", QString::number(to.x()), QString::number(to.y()),
                             "sleep", "0.3", "mouseup", "1", "keyup", "ctrl"};
  // The drag's own event loop runs inside this call, so both windows answer while xdotool moves
  // the mouse.
  EXPECT_EQ(RunProgram("xdotool", steps).ExitCode, 0);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fs::exists(fTree / "target/bundle/one.txt"); }));
  EXPECT_EQ(RunProgram("diff", {"-r", QString::fromStdString(source / "bundle"),
                                QString::fromStdString(fTree / "target/bundle")})
                .ExitCode,
            0);
  // A drop handled twice would leave a second, numbered copy beside the first.
  EXPECT_FALSE(fs::exists(fTree / "target/bundle (2)"));
  // The source heard of no effect, so a moving source deletes nothing.
  EXPECT_TRUE(window.Dragged);
  EXPECT_EQ(window.Result, Qt::IgnoreAction);
  EXPECT_TRUE(fs::exists(source / "bundle/one.txt"));
}

TEST_F(ShellListXTest, ThumbnailsOfPicturesShowTheirColour) {
  QImage red(64, 64, QImage::Format_RGB32);
  red.fill(QColor(220, 20, 20));
  ASSERT_TRUE(red.save(QString::fromStdString(fTree / "pictures/red.png")));
  QImage blue(64, 64, QImage::Format_RGB32);
  blue.fill(QColor(20, 20, 220));
  ASSERT_TRUE(blue.save(QString::fromStdString(fTree / "pictures/blue.jpg"), "JPEG", 95));
  fList.SetPath(fTree / "pictures");
  fList.SetViewStyle(TQelViewStyle::vsIcon);
  fList.SetThumbnails(true);
  // Gives an invalid colour while the item or its thumbnail is missing, so the wait below can use
  // it as a sign of readiness. The middle pixel is taken, away from any border or margin.
  const auto colourOf = [&](const std::string& caption) -> QColor {
    for (int i = 0; i < fList.ItemCount(); ++i)
      if (fList.Item(i).GetCaption() == caption) {
        const QPixmap* thumbnail = fList.ItemThumbnail(fList.Item(i));
        if (thumbnail == nullptr) return {};
        const QImage image = thumbnail->toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
      }
    return {};
  };
  EXPECT_TRUE(testing::ProcessEventsUntil([&] {
    // Asks for a repaint at every check, so thumbnails that are fetched on painting get their
    // chance.
    fList.IconView().viewport()->update();
    return colourOf("red.png").isValid() && colourOf("blue.jpg").isValid();
  }));
  const QColor shownRed = colourOf("red.png");
  const QColor shownBlue = colourOf("blue.jpg");
  // The bounds leave 40 either way, 220 against 180 and 20 against 60, for what JPEG and scaling
  // change in a colour.
  EXPECT_GT(shownRed.red(), 180);
  EXPECT_LT(shownRed.blue(), 60);
  EXPECT_GT(shownBlue.blue(), 180);
  EXPECT_LT(shownBlue.red(), 60);
  EXPECT_TRUE(testing::SaveScreenshot(fList, "shell_list_thumbnails"));
}

}  // namespace
}  // namespace qel
