// The program's main window. Measured:
//   1. start-up to the shown window: the real program started --starts times
//      (default 5) over a small folder (its home), from the spawn to the
//      moment its debug log holds "<MAIN WINDOW SHOWN>" (the file polled
//      every millisecond), then ended with SIGTERM (SIGKILL after 5 s, said
//      so); medians of the wall time, of the child's CPU time (user+sys from
//      wait4, up to its end) and of its peak resident set (ru_maxrss). Peer:
//      qt_window_peer, an empty QMainWindow of a bare QApplication that
//      writes a line on its first show, under the same environment and
//      timed alike; ratio: program / peer.
//   2. in the process, offscreen: the main window (TMainForm) over the
//      search engine and bench/BenchIndex.h's index of --rows entries
//      (default 1,000,000), the whole window live (ribbon and its idle
//      updates, status bar, filter labels, the drive-list strip with the
//      index as its one search path): from the search's start (Ctrl+Enter in the query
//      field, or Enter alone, which the window turns into a start; the key
//      sent to the focused edit) to the first rows painted in the window's
//      list, and the longest stall of the GUI thread until every hit is a
//      row; a query with many hits and one with few, into an empty list and
//      over the rows of the same query's last search.
//   3. in the process, the live list's aims: a query typed into the query
//      field (its last three characters as keys) with about --stream hits
//      (default 400,000): from the typing delay's shot to the first painted
//      row, and the longest stall of the GUI thread (a 1 ms timer) until
//      every hit is a row of the list's view, and from then until the list
//      settles (its end-of-search work and re-sort); then a list of about --sort rows (default 205,000)
//      sorted by clicks on its Name header (mouse press and release on the
//      header's viewport), from the click to the reordered rows and to their
//      paint, the reorder less the list's re-sort delay (the click sorts
//      through it: 500, 1000 or 2000 ms by the list's length), the GUI
//      thread's longest stall meanwhile, beside `sort -f` of
//      the same names (the Name cells, one a line) in the same run, with its
//      exact command and the ratio. A cold first run of each is its own row;
//      medians of the warm runs.
// Aims: first rows on screen within 50 ms of the start; no stall above 100 ms
// (section 2); section 3: first painted row within 50 ms of the typing
// delay's shot, no GUI stall above 16 ms while the hits stream in, a header
// click sort (after the re-sort delay) within 1x `sort -f` and no GUI stall
// above 16 ms in it.
//
//   main_window_bench [--rows N] [--starts N] [--program PATH] [--quick]
//                     [--aims-only] [--stream N] [--sort N] [--runs N]
//
// --quick is --rows 20000 and 2 starts. --aims-only runs section 3 alone.
// The searches run offscreen unless QT_QPA_PLATFORM says otherwise (under
// Xvfb: QT_QPA_PLATFORM=xcb xvfb-run -a ...); the started programs always
// offscreen.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "bench/BenchIndex.h"
#include "bench/BenchOptionsObject.h"
#include "bench/BenchSupport.h"
#include "bench/PeerProgram.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/logging/ErrorDialog.h"
#include "core/paths/PathList.h"
#include "model/search/BaseSearch.h"
#include "model/search/SearchResultList.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/SearchWorkItems.h"
#include "product/Options.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/QtMainThreadQueue.h"
#include "ui/views/ListPresenter.h"
#include "ui/views/ListSorting.h"
#include "ui/views/SearchListPresenter.h"
#include "ui/views/VirtualTreeModel.h"
#include "ui/views/VirtualTreeView.h"

// After the engine's headers, which use "slots" as a name: Qt, which the
// window's header includes, defines it as a keyword macro.
#include "app/window/MainWindow.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QApplication>

#include "bench/SearchStartRun.h"

extern char** environ;

namespace bench {

// The application of the in-process sections: it times every event it
// delivers on the GUI thread (the outermost ones), so that a long piece of
// GUI work can be named by its event and receiver.
class TTimedApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (fDepth > 0) {
      // The paints inside a window's update: which widgets it repainted.
      if (event->type() != QEvent::Paint || fRun.size() >= 64) return QApplication::notify(receiver, event);
      const char* const painted = receiver != nullptr ? receiver->metaObject()->className() : "-";
      const double paintStart = ThreadCpuSeconds();
      const bool handled = QApplication::notify(receiver, event);
      fRun.push_back({QEvent::Paint, painted, ThreadCpuSeconds() - paintStart});
      return handled;
    }
    ++fDepth;
    const double before = ThreadCpuSeconds();
    const QEvent::Type type = event->type();
    const char* const className = receiver != nullptr ? receiver->metaObject()->className() : "-";
    // Read before the delivery, which may delete the receiver.
    const auto* timer = qobject_cast<const QTimer*>(receiver);
    const bool isTick = type == QEvent::Timer && timer != nullptr && timer->interval() == 1;
    bool result = false;
    try {
      result = QApplication::notify(receiver, event);
    } catch (...) {
      --fDepth;
      throw;
    }
    --fDepth;
    const double spent = ThreadCpuSeconds() - before;
    if (spent > LongestCpu) {
      LongestCpu = spent;
      LongestType = type;
      LongestReceiver = className;
    }
    // The events between two shots of the stall watch's 1 ms timer: the
    // largest such run is the piece of work the watch reports.
    if (isTick) {
      double sum = 0;
      for (const auto& each : fRun) sum += each.Cpu;
      if (sum > LongestRunCpu) {
        LongestRunCpu = sum;
        LongestRun = fRun;
      }
      fRun.clear();
    } else if (fRun.size() < 64) {
      fRun.push_back({type, className, spent});
    }
    return result;
  }
  struct TEventCost {
    QEvent::Type Type;
    const char* Receiver;
    double Cpu;
  };
  void ResetLongest() {
    LongestRunCpu = 0;
    LongestRun.clear();
    fRun.clear();
    LongestCpu = 0;
    LongestType = QEvent::None;
    LongestReceiver = "-";
  }
  [[nodiscard]] static TTimedApplication* Instance() {
    return dynamic_cast<TTimedApplication*>(QCoreApplication::instance());
  }

  double LongestCpu = 0;
  QEvent::Type LongestType = QEvent::None;
  const char* LongestReceiver = "-";
  double LongestRunCpu = 0;
  std::vector<TEventCost> LongestRun;

 private:
  int fDepth = 0;
  std::vector<TEventCost> fRun;
};

void PrintLongestEvent() {
  const auto* application = TTimedApplication::Instance();
  if (application == nullptr) return;
  std::printf("  the longest event delivered on the GUI thread: %.1f ms of its CPU time, event type %d to a %s\n",
              Ms(application->LongestCpu), static_cast<int>(application->LongestType), application->LongestReceiver);
  std::printf("  the events between two shots of the 1 ms timer with the most CPU time (%.1f ms):",
              Ms(application->LongestRunCpu));
  for (const auto& each : application->LongestRun)
    if (each.Cpu >= 0.0005) std::printf(" %d/%s %.1f;", static_cast<int>(each.Type), each.Receiver, Ms(each.Cpu));
  std::printf("\n");
}

void ResetLongestEvent() {
  if (auto* application = TTimedApplication::Instance()) application->ResetLongest();
}

namespace {

using namespace qel;

struct TMainBenchOptions {
  int Rows = 1'000'000;
  int Starts = 5;
  std::string Program = TOLVANE_PROGRAM;
  std::string Peer = QT_WINDOW_PEER;
  bool AimsOnly = false;
  int StreamHits = 400'000;
  int SortRows = 205'000;
  int Runs = 3;
};

TMainBenchOptions ParseMainBenchOptions(int argc, char** argv) {
  TMainBenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--rows" && i + 1 < argc) {
      options.Rows = std::max(2000, std::atoi(argv[++i]));
    } else if (argument == "--starts" && i + 1 < argc) {
      options.Starts = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--program" && i + 1 < argc) {
      options.Program = argv[++i];
    } else if (argument == "--aims-only") {
      options.AimsOnly = true;
    } else if (argument == "--stream" && i + 1 < argc) {
      options.StreamHits = std::max(1000, std::atoi(argv[++i]));
    } else if (argument == "--sort" && i + 1 < argc) {
      options.SortRows = std::max(1000, std::atoi(argv[++i]));
    } else if (argument == "--runs" && i + 1 < argc) {
      options.Runs = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--quick") {
      options.Rows = 20'000;
      options.Starts = 2;
    } else {
      std::fprintf(stderr,
                   "usage: main_window_bench [--rows N] [--starts N] [--program PATH] [--quick] [--aims-only] "
                   "[--stream N] [--sort N] [--runs N]\n");
      std::exit(2);
    }
  }
  return options;
}

// --- 1. start-up to the shown window ------------------------------------------------------

constexpr std::string_view kShownLine = "<MAIN WINDOW SHOWN>";

// A temporary folder, removed with everything in it at the end.
class TBenchFolder {
 public:
  explicit TBenchFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    fPath = pattern;
  }
  ~TBenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return fPath; }

 private:
  std::filesystem::path fPath;
};

// The small folder the program starts over: three folders of twenty files.
void WriteSmallHome(const std::filesystem::path& home) {
  for (int folder = 0; folder < 3; ++folder) {
    const auto path = home / (std::string(kFolderWords[folder]));
    std::filesystem::create_directories(path);
    for (int file = 0; file < 20; ++file)
      std::ofstream(path / (std::string(kFileWords[file % std::size(kFileWords)]) + " " + std::to_string(file) +
                            kExtensions[file % std::size(kExtensions)]))
          << "bench file " << file << '\n';
  }
}

// A program started with some variables of its environment set, waited for
// until a file holds a line.
struct TStartupCommand {
  std::vector<std::pair<std::string, std::string>> Environment;
  std::vector<std::string> Arguments;
  std::string WatchedFile;  // the file that gets the shown line
  std::string ErrorFile;    // the child's standard error

  // As one would type it in a POSIX shell.
  [[nodiscard]] std::string ToString() const {
    std::string text;
    for (const auto& [name, value] : Environment) text += name + "=" + ShellWord(value) + " ";
    for (const std::string& argument : Arguments) text += (&argument == &Arguments.front() ? "" : " ") + ShellWord(argument);
    return text;
  }
};

struct TStartupRun {
  std::optional<double> Shown;  // seconds from the spawn to the shown line
  double Cpu = 0;               // the child's user+sys to its end
  double PeakMiB = 0;           // the child's ru_maxrss
  bool Killed = false;          // SIGTERM did not end it within 5 s
  std::string Failure;
};

// True when the file holds the line; reads on from offset, keeping the tail
// that a line split across two reads would need.
bool FileHoldsLine(const std::string& file, std::size_t& offset, std::string& tail) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  char chunk[16384];
  bool found = false;
  for (;;) {
    const ssize_t got = ::pread(descriptor, chunk, sizeof chunk, static_cast<off_t>(offset));
    if (got <= 0) break;
    offset += static_cast<std::size_t>(got);
    tail.append(chunk, static_cast<std::size_t>(got));
    if (tail.find(kShownLine) != std::string::npos) {
      found = true;
      break;
    }
    if (tail.size() > kShownLine.size()) tail.erase(0, tail.size() - kShownLine.size());
  }
  ::close(descriptor);
  return found;
}

void SleepMs(int milliseconds) {
  const timespec pause{0, milliseconds * 1'000'000L};
  ::nanosleep(&pause, nullptr);
}

TStartupRun RunStartup(const TStartupCommand& command) {
  std::filesystem::remove(command.WatchedFile);
  std::vector<std::string> environment;
  for (const auto& [name, value] : command.Environment) environment.push_back(name + "=" + value);
  for (char** each = environ; *each != nullptr; ++each) {
    const std::string_view variable = *each;
    const std::string_view name = variable.substr(0, variable.find('='));
    const bool replaced = std::any_of(command.Environment.begin(), command.Environment.end(),
                                      [&](const auto& set) { return set.first == name; });
    // Another display would let the child choose a window system other than the one given.
    if (!replaced && name != "WAYLAND_DISPLAY") environment.emplace_back(variable);
  }
  TCStringArray envp(std::move(environment));
  TCStringArray argv(command.Arguments);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, command.ErrorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  TStartupRun run;
  const auto started = Clock::now();
  pid_t child = 0;
  const int error = ::posix_spawn(&child, argv.Data()[0], &actions, nullptr, argv.Data(), envp.Data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::system_error(error, std::generic_category(), "cannot start " + command.Arguments[0]);

  int status = 0;
  rusage usage{};
  bool ended = false;
  std::size_t offset = 0;
  std::string tail;
  for (;;) {
    if (FileHoldsLine(command.WatchedFile, offset, tail)) {
      run.Shown = Seconds(Clock::now() - started);
      break;
    }
    if (::wait4(child, &status, WNOHANG, &usage) == child) {
      ended = true;
      run.Failure = "ended before its window was shown (status " + std::to_string(status) + ")";
      break;
    }
    if (Clock::now() - started > std::chrono::seconds(60)) {
      run.Failure = "no shown window within 60 s";
      break;
    }
    SleepMs(1);
  }
  if (!ended) {
    ::kill(child, SIGTERM);
    const auto termAt = Clock::now();
    while (::wait4(child, &status, WNOHANG, &usage) != child) {
      if (Clock::now() - termAt > std::chrono::seconds(5)) {
        ::kill(child, SIGKILL);
        while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
        }
        run.Killed = true;
        break;
      }
      SleepMs(1);
    }
  }
  run.Cpu = SecondsOf(usage.ru_utime) + SecondsOf(usage.ru_stime);
  run.PeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  if (!run.Failure.empty()) {
    std::string errors;
    std::getline(std::ifstream(command.ErrorFile), errors, '\0');
    if (errors.size() > 600) errors = "..." + errors.substr(errors.size() - 600);
    if (!errors.empty()) run.Failure += "; its standard error: " + errors;
  }
  return run;
}

struct TStartupFigures {
  TFigureSeries Wall, Cpu, Peak;
  int Shown = 0, Killed = 0;
};

TStartupFigures TimeStartups(const char* name, const TStartupCommand& command, int starts) {
  TStartupFigures figures;
  for (int i = 0; i < starts; ++i) {
    const TStartupRun run = RunStartup(command);
    if (run.Killed) {
      ++figures.Killed;
      std::printf("  %s, start %d: SIGTERM did not end it within 5 s; it was killed (SIGKILL)\n", name, i + 1);
    }
    if (!run.Shown) {
      std::printf("  %s, start %d: %s\n", name, i + 1, run.Failure.c_str());
      continue;
    }
    ++figures.Shown;
    figures.Wall.Add(*run.Shown);
    figures.Cpu.Add(run.Cpu);
    figures.Peak.Add(run.PeakMiB);
  }
  return figures;
}

void PrintStartupRow(const char* name, const TStartupFigures& figures, int starts) {
  if (figures.Wall.Empty()) {
    std::printf("%-16s %10s %10s %10s %12s %8d/%d\n", name, "-", "-", "-", "-", figures.Shown, starts);
    return;
  }
  std::printf("%-16s %10.1f %10.1f %10.1f %5.1f..%-6.1f %8d/%d\n", name, Ms(figures.Wall.Median()),
              Ms(figures.Cpu.Median()), figures.Peak.Median(), Ms(figures.Wall.Min()), Ms(figures.Wall.Max()),
              figures.Shown, starts);
}

void BenchStartup(const TMainBenchOptions& options) {
  const TBenchFolder folder("tolvane-mainbench");
  const auto home = folder.Path() / "home";
  WriteSmallHome(home);
  std::filesystem::create_directories(folder.Path() / "config");
  const std::vector<std::pair<std::string, std::string>> environment{
      {"DISPLAY", ":99"},
      {"QT_QPA_PLATFORM", "offscreen"},
      {"HOME", home.string()},
      {"XDG_CONFIG_HOME", (folder.Path() / "config").string()},
      // A program of the user's own that runs meanwhile must not take the start over.
      {"XDG_RUNTIME_DIR", folder.Path().string()}};
  TStartupCommand program;
  program.Environment = environment;
  program.WatchedFile = (folder.Path() / "debug.txt").string();
  program.ErrorFile = (folder.Path() / "program-stderr.txt").string();
  program.Arguments = {options.Program, "/NOSPLASH", "/DEBUGLOG", program.WatchedFile};
  TStartupCommand peer;
  peer.Environment = environment;
  peer.WatchedFile = (folder.Path() / "peer-shown.txt").string();
  peer.ErrorFile = (folder.Path() / "peer-stderr.txt").string();
  peer.Arguments = {options.Peer, peer.WatchedFile};

  std::printf("\n1. start-up to the shown window: %d starts each over a small folder (60 files), medians\n",
              options.Starts);
  // One start of each before the figures: the first start of a program after
  // a build reads its libraries from disk.
  (void)RunStartup(program);
  (void)RunStartup(peer);
  const TStartupFigures programFigures = TimeStartups("tolvane", program, options.Starts);
  const TStartupFigures peerFigures = TimeStartups("qt_window_peer", peer, options.Starts);
  std::printf("%-16s %10s %10s %10s %12s %10s\n", "", "wall ms", "cpu ms", "peak MiB", "wall min..max", "shown");
  PrintStartupRow("tolvane", programFigures, options.Starts);
  PrintStartupRow("qt_window_peer", peerFigures, options.Starts);
  if (!programFigures.Wall.Empty() && !peerFigures.Wall.Empty())
    std::printf("%-16s %9.2fx %9.2fx %9.2fx\n", "ratio", programFigures.Wall.Median() / peerFigures.Wall.Median(),
                programFigures.Cpu.Median() / std::max(peerFigures.Cpu.Median(), 1e-9),
                programFigures.Peak.Median() / std::max(peerFigures.Peak.Median(), 1e-9));
  std::printf("  tolvane: %s\n", program.ToString().c_str());
  std::printf("  peer:    %s\n", peer.ToString().c_str());
  std::printf("  wall: from just before posix_spawn to the first poll (every 1 ms) that finds \"%s\" in the file; "
              "cpu: the child's user+sys time from wait4 up to its end by SIGTERM right after; peak: its ru_maxrss; "
              "one unmeasured start of each before; the folder with the debug log, the home and the options is %s "
              "(removed at the end)\n",
              std::string(kShownLine).c_str(), folder.Path().string().c_str());
}

// --- 2. a search in the main window ------------------------------------------------------------

// The main window shown offscreen over the engine, with what the shared
// start runs need: the keys go to the focused edit of its query field, and
// the list's updates are the changes of its model (the last one of each
// batch, those less than a millisecond apart being one).
class TMainWindowUnderBench {
 public:
  TMainWindowUnderBench(const std::shared_ptr<IMftSearch>& engine,
                        const std::shared_ptr<tolvane::TGlobalOptions>& options)
      : fForm(engine, options) {
    fForm.SetPreserveFormSettings(false);
    fForm.resize(1200, 900);
    fForm.show();
    QApplication::setActiveWindow(&fForm);
    FocusQueryField();
    fList = std::dynamic_pointer_cast<TQelBaseSearchListPresenter>(fForm.GetResultListPresenter());
    if (!fList) throw std::runtime_error("the main window has no list presenter of search results");
    auto& model = fForm.SearchResultList().TreeModel();
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      QObject::connect(&model, signal, &fForm, [this] { NoteUpdate(); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &fForm, [this] { NoteUpdate(); });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, &fForm, [this] {
      ++Reorders;
      NoteUpdate();
    });
    PumpMainThreadQueue();
  }
  ~TMainWindowUnderBench() {
    fList.reset();
    fForm.Dispose();
    PumpMainThreadQueue();
  }
  TMainWindowUnderBench(const TMainWindowUnderBench&) = delete;
  TMainWindowUnderBench& operator=(const TMainWindowUnderBench&) = delete;

  void SetQuery(const QString& text) { fForm.SearchComboBox().SetText(text); }
  // Pressed and released in the widget that has the focus, as a user's key
  // reaches it: the window's filter sees it on its way.
  void Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (QApplication::focusWidget() != &fForm.SearchComboBox().EditField()) {
      ++FocusLost;
      FocusQueryField();
    }
    QWidget* const target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                   : &fForm.SearchComboBox().EditField();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
  }
  // The rows the list's view shows: the tree may hold rows appended below a
  // full viewport that the view is told of a little later.
  [[nodiscard]] long Rows() const { return static_cast<long>(fForm.SearchResultList().TreeModel().rowCount()); }
  [[nodiscard]] QWidget& Viewport() { return *fForm.SearchResultList().viewport(); }
  [[nodiscard]] bool ListShows(const std::shared_ptr<IMetaDataFormatter>& row) {
    return fList->GetModelViewMapper()->Contains(row);
  }
  [[nodiscard]] std::vector<TListUpdate>& Updates() { return fUpdates; }
  void Sample() {}
  [[nodiscard]] TVirtualStringTreeEx& List() { return fForm.SearchResultList(); }
  // The header column titled "Name"; -1 when there is none.
  [[nodiscard]] int NameColumn() {
    const auto& model = List().TreeModel();
    for (int column = 0; column < model.columnCount(); ++column)
      if (model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == QStringLiteral("Name")) return column;
    return -1;
  }
  // A left click on the header section, as the mouse gives it.
  void ClickHeader(int column) {
    QHeaderView& header = *List().header();
    const QPointF point(header.sectionViewportPosition(column) + header.sectionSize(column) / 2.0,
                        header.height() / 2.0);
    const QPointF global = header.viewport()->mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header.viewport(), &release);
  }
  // Reorders of the list's rows seen so far (its model's layout changes).
  int Reorders = 0;

  // Keys that found the focus elsewhere and put it back first.
  int FocusLost = 0;

 private:
  void FocusQueryField() {
    fForm.SearchComboBox().EditField().setFocus();
    PumpUntil([this] { return QApplication::focusWidget() == &fForm.SearchComboBox().EditField(); },
              std::chrono::seconds(2));
  }
  void NoteUpdate() {
    const auto now = Clock::now();
    if (!fUpdates.empty() && now - fUpdates.back().End < std::chrono::milliseconds(1)) {
      fUpdates.back() = {now, Rows()};
    } else {
      fUpdates.push_back({now, Rows()});
    }
  }

  TMainForm fForm;
  std::shared_ptr<TQelBaseSearchListPresenter> fList;
  std::vector<TListUpdate> fUpdates;
};

void BenchMainWindowSearch(const TMainBenchOptions& options, const std::shared_ptr<tolvane::TGlobalOptions>& programOptions) {
  const TBenchSearchEngine searchEngine(options.Rows);
  IMftSearch& engine = *searchEngine.Engine();
  const PResultList results = TBaseSearchWorkItem::ResultList();
  TMainWindowUnderBench window(searchEngine.Engine(), programOptions);
  std::printf("2. a search from the main window's search box into its list over %d entries; times in ms from the "
              "search's start\n",
              options.Rows);
  PrintStartRunHeader();
  const TBoxQuery queries[] = {{"many hits (~10 %)", "invoice"}, {"few hits (~0.01 %)", "zqxv"}};
  TStartAims aims;
  for (const TBoxQuery& query : queries) {
    for (const TStartWay way :
         {TStartWay::CtrlEnter, TStartWay::Enter, TStartWay::CtrlEnterOverRows, TStartWay::EnterOverRows}) {
      const TStartRun run = RunStart(engine, window, results, query, way);
      PrintStartRun(query, way, run);
      aims.Add(way, run);
    }
  }
  if (window.FocusLost > 0)
    std::printf("  the query field's edit had lost the focus before %d keys; it was given back\n", window.FocusLost);
  std::printf("  start: from just before the key press is sent to the focused edit of the query field; Ctrl+Enter "
              "starts inside the call (the field's own key), Enter through the window's start command and the "
              "search box's start 1 ms later\n");
  std::printf("  C+E over / E over: Ctrl+Enter / Enter while the list shows the rows of the same query's last "
              "search; its rows count once the old ones have left the list; every other start from an empty list; "
              "both with the list's last update longer back than its update interval (%d ms)\n",
              kListUpdateInterval);
  std::printf("  handed: the key's call returned; started: the engine holds the new request (seen between the GUI "
              "thread's events, or at the return); 1st hit / 1st row: first seen between events; painted: the "
              "list's viewport began its first paint with rows (rows: how many then); stall: the largest gap "
              "between shots of a 1 ms timer on the GUI thread until every hit is a row (at: when it ended); cpu: "
              "the process's; the list's updates: changes of its model, a batch's last\n");
  aims.Print();
  ResetSearch(engine, window, results);
}


// --- 3. the live list's aims: typing to rows, a stream of hits, a header-click sort --------------

// The candidate queries, as wildcards so that the search box starts them
// as the user types (it waits for three characters); the one whose hit count
// lies nearest a target is taken.
constexpr const char* kAimCandidates[] = {
    "*e*",  "*a*",  "*t*",  "*n*",  "*s*",  "*o*",  "*i*",  "*r*",  "*d*",  "*u*",  "*m*",  "*c*",  "*l*",
    "*p*",  "*b*",  "*g*",  "*er*", "*te*", "*on*", "*an*", "*es*", "*re*", "*ra*", "*in*", "*de*", "*ex*",
    "*ai*", "*ac*", "*tt*", "*dr*", "*ud*", "*ge*", "*me*", "*ot*", "*ar*", "*le*", "*ma*", "*no*", "*mi*",
    "*of*", "*co*", "*su*", "*ic*", "*vo*", "*oi*", "*ce*", "*ni*", "*ts*", "*.t*", "*.d*", "*.p*", "*x*"};

// Runs the text through the engine alone (the list follows it) and counts the hits.
long EngineHits(IMftSearch& engine, const char* text) {
  const TBenchQuery query{"count", text, TStringOperator::Matches, "C", {}};
  engine.StartSearch(QueryRequest(query));
  PumpUntil([&] { return engine.GetState() != TSearchState::ssSearching; }, std::chrono::minutes(2));
  return static_cast<long>(TBaseSearchWorkItem::ResultList()->GetCount());
}

struct TAimQuery {
  const char* Text = nullptr;
  long Hits = 0;
};

TAimQuery NearestQuery(const std::vector<TAimQuery>& counted, long target) {
  TAimQuery best;
  for (const TAimQuery& each : counted)
    if (best.Text == nullptr || std::labs(each.Hits - target) < std::labs(best.Hits - target)) best = each;
  return best;
}

struct TSortRun {
  std::optional<double> Reordered;  // the click to the model's reorder
  std::optional<double> Sorted;     // the same less the list's re-sort delay
  std::optional<double> Painted;    // the click to the viewport's next paint after it
  double LargestGap = 0;            // of the 1 ms timer, click to paint
  double LargestGapCpu = 0;         // the GUI thread's CPU time within it
  double LargestBusy = 0;           // the most GUI CPU time between two shots
  double Cpu = 0, GuiCpu = 0;
  bool Ordered = false;             // the Name cells are in order afterwards
};

// Whether the Name cells of the list run in one direction, compared as
// sort -f compares them where they are plain ASCII (caseless); a sample of
// pairs across the list.
bool NamesLookSorted(TMainWindowUnderBench& window, int column) {
  const auto& model = window.List().TreeModel();
  const int rows = model.rowCount();
  if (rows < 3) return true;
  int up = 0, down = 0;
  for (int i = 0; i + 1 < rows; i += std::max(1, rows / 2000)) {
    const QString a = model.data(model.index(i, column), Qt::DisplayRole).toString();
    const QString b = model.data(model.index(i + 1, column), Qt::DisplayRole).toString();
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    if (order < 0) ++up;
    if (order > 0) ++down;
  }
  // Natural order (digits as numbers) and non-ASCII names break the plain
  // comparison now and then; a sorted list still runs mostly one way.
  return std::min(up, down) * 20 < std::max(up, down);
}

TSortRun RunHeaderSort(TMainWindowUnderBench& window, int column) {
  TSortRun run;
  const int reordersBefore = window.Reorders;
  TPaintWatch paints(window.Viewport(), [&] { return window.Reorders > reordersBefore ? window.Rows() : 0L; });
  TStallWatch stalls(std::chrono::milliseconds(1));
  const double cpuBefore = ProcessCpuSeconds();
  const double guiCpuBefore = ThreadCpuSeconds();
  const auto start = Clock::now();
  window.ClickHeader(column);
  std::optional<Clock::time_point> reordered;
  PumpUntil(
      [&] {
        if (!reordered && window.Reorders > reordersBefore) reordered = Clock::now();
        return reordered && paints.Seen;
      },
      std::chrono::seconds(30));
  stalls.Stop();
  run.Cpu = ProcessCpuSeconds() - cpuBefore;
  run.GuiCpu = ThreadCpuSeconds() - guiCpuBefore;
  run.LargestGap = stalls.LargestGap();
  run.LargestGapCpu = stalls.LargestGapCpu();
  run.LargestBusy = stalls.LargestBusy();
  if (reordered) {
    run.Reordered = Seconds(*reordered - start);
    // A click sorts through the list's delayed re-sort, which waits by the
    // list's length before it sorts: what is left is the sort itself (and
    // the delay's own lateness, counted against the sort).
    run.Sorted = *run.Reordered - ResortDelay(static_cast<std::uint32_t>(window.Rows())) / 1000.0;
  }
  if (paints.Seen) run.Painted = Seconds(paints.At - start);
  run.Ordered = NamesLookSorted(window, column);
  return run;
}

struct TSettleRun {
  double Settled = 0;        // from the call to the list's idle
  double LargestGap = 0;     // of the 1 ms timer
  double LargestGapCpu = 0;  // the GUI thread's CPU time within it
  double LargestBusy = 0;    // the most GUI CPU time between two shots
};

// Once every hit is a row, the list still has work: its end-of-search
// notices and the re-sort of the rows. Watched until the list's last change
// lies longer back than its update interval.
TSettleRun WatchUntilSettled(TMainWindowUnderBench& window) {
  ResetLongestEvent();
  TStallWatch stalls(std::chrono::milliseconds(1));
  const auto start = Clock::now();
  WaitUntilListIdle(window);
  stalls.Stop();
  TSettleRun run;
  const auto& updates = window.Updates();
  const auto last = updates.empty() ? start : std::max(start, updates.back().End);
  run.Settled = Seconds(last - start);
  run.LargestGap = stalls.LargestGap();
  run.LargestGapCpu = stalls.LargestGapCpu();
  run.LargestBusy = stalls.LargestBusy();
  return run;
}

// The Name cells of the list, one a line, as sort -f reads them.
void WriteNames(TMainWindowUnderBench& window, int column, const std::string& file) {
  const auto& model = window.List().TreeModel();
  std::ofstream out(file, std::ios::binary);
  for (int row = 0; row < model.rowCount(); ++row)
    out << model.data(model.index(row, column), Qt::DisplayRole).toString().toStdString() << '\n';
}

void PrintSortRow(const char* label, const TSortRun& run) {
  std::printf("%-14s | %10s %10s %11s | %8.1f %8.1f %8.1f | %9.1f %9.1f | %s\n", label,
              FormatMs(run.Reordered).c_str(), FormatMs(run.Painted).c_str(), FormatMs(run.Sorted).c_str(),
              Ms(run.LargestGap), Ms(run.LargestGapCpu), Ms(run.LargestBusy), Ms(run.Cpu), Ms(run.GuiCpu),
              run.Ordered ? "sorted" : "NOT SORTED");
}

void BenchListAims(const TMainBenchOptions& options,
                   const std::shared_ptr<tolvane::TGlobalOptions>& programOptions) {
  const TBenchSearchEngine searchEngine(options.Rows);
  IMftSearch& engine = *searchEngine.Engine();
  const PResultList results = TBaseSearchWorkItem::ResultList();
  TMainWindowUnderBench window(searchEngine.Engine(), programOptions);

  std::vector<TAimQuery> counted;
  for (const char* text : kAimCandidates) counted.push_back({text, EngineHits(engine, text)});
  ResetSearch(engine, window, results);
  const TAimQuery stream = NearestQuery(counted, options.StreamHits);
  const TAimQuery sort = NearestQuery(counted, options.SortRows);

  std::printf("\n3. the live list over %d entries: \"%s\" (%ld hits) (engine count) typed, its last three characters "
              "as keys, into an empty list; times in ms from the typing delay's "
              "shot\n",
              options.Rows, stream.Text, stream.Hits);
  PrintStartRunHeader();
  TFigureSeries painted, stalls, busy, settleStalls, settleBusy;
  for (int run = 0; run <= options.Runs; ++run) {
    const TBoxQuery query{run == 0 ? "cold (first)" : "warm", stream.Text};
    ResetLongestEvent();
    const TStartRun result = RunStart(engine, window, results, query, TStartWay::Timer);
    PrintStartRun(query, TStartWay::Timer, result);
    std::printf("  GUI thread: %.1f ms of its CPU time within the largest gap; its largest piece of CPU time between "
                "two shots %.1f ms\n",
                Ms(result.LargestGapCpu), Ms(result.LargestBusy));
    PrintLongestEvent();
    const TSettleRun settle = WatchUntilSettled(window);
    std::printf("  then until the list settles (%.1f ms more: the end-of-search work, the re-sort): largest gap %.1f "
                "ms, GUI CPU in it %.1f ms, largest piece of GUI CPU time between two shots %.1f ms\n",
                Ms(settle.Settled), Ms(settle.LargestGap), Ms(settle.LargestGapCpu), Ms(settle.LargestBusy));
    PrintLongestEvent();
    if (run > 0) {
      painted.Add(result.FirstPaint.value_or(1e9));
      stalls.Add(result.LargestGap);
      busy.Add(result.LargestBusy);
      settleStalls.Add(settle.LargestGap);
      settleBusy.Add(settle.LargestBusy);
    }
  }
  std::printf("  median of %d warm runs: first painted row %.1f ms after the shot (aim 50 ms: %s); longest GUI "
              "stall while the hits stream in %.1f ms (worst %.1f; aim 16 ms: %s)\n",
              options.Runs, Ms(painted.Median()), Aim(painted.Median() <= 0.050), Ms(stalls.Median()),
              Ms(stalls.Max()), Aim(stalls.Max() <= 0.016));
  std::printf("  the GUI thread's largest piece of work (CPU time between two shots of the 1 ms timer): median %.1f "
              "ms, worst %.1f ms (16 ms: %s)\n",
              Ms(busy.Median()), Ms(busy.Max()), Aim(busy.Max() <= 0.016));
  std::printf("  after every hit is a row, until the list settles: longest GUI stall median %.1f ms (worst %.1f; 16 "
              "ms: %s); largest piece of GUI work median %.1f ms (worst %.1f)\n",
              Ms(settleStalls.Median()), Ms(settleStalls.Max()), Aim(settleStalls.Max() <= 0.016),
              Ms(settleBusy.Median()), Ms(settleBusy.Max()));

  // The sort: the list shows the query's rows, settled (the re-sort after
  // the search has run), then the Name header is clicked.
  ShowSearch(engine, window, results, QString::fromUtf8(sort.Text));
  WaitUntilListIdle(window);
  PumpUntil([] { return false; }, std::chrono::milliseconds(2500));
  const int column = window.NameColumn();
  std::printf("\n   header-click sort of %ld rows (\"%s\") by the Name column (%d); ms from the click\n",
              window.Rows(), sort.Text, column);
  if (column < 0) {
    std::printf("  the list has no Name column\n");
    return;
  }
  std::printf("%-14s | %10s %10s %11s | %8s %8s %8s | %9s %9s |\n", "click", "reordered", "painted", "after delay",
              "stall", "its cpu", "busy", "cpu", "GUI cpu");
  TFigureSeries sorted, afterDelay, sortStalls, sortCpu, sortBusy;
  for (int run = 0; run <= options.Runs; ++run) {
    ResetLongestEvent();
    const TSortRun result = RunHeaderSort(window, column);
    PrintSortRow(run == 0 ? "cold (first)" : "warm", result);
    PrintLongestEvent();
    if (run > 0) {
      sorted.Add(result.Reordered.value_or(1e9));
      afterDelay.Add(result.Sorted.value_or(1e9));
      sortStalls.Add(result.LargestGap);
      sortCpu.Add(result.Cpu);
      sortBusy.Add(result.LargestBusy);
    }
    // Clicks a user makes are apart: the next one after the list is idle.
    WaitUntilListIdle(window);
  }
  const TBenchFolder folder("tolvane-mainbench-sort");
  const std::string names = (folder.Path() / "names.txt").string();
  WriteNames(window, column, names);
  const TPeerCommand peer{"C.UTF-8", {"sort", "-f", "-o", "/dev/null", names}};
  TFigureSeries peerWall, peerCpu;
  (void)RunPeer(peer);
  for (int run = 0; run < options.Runs; ++run) {
    const TPeerRun result = RunPeer(peer);
    peerWall.Add(result.Wall);
    peerCpu.Add(result.Cpu);
  }
  std::printf("%-14s | %10.1f %10s %11s | %8s %8s %8s | %9.1f %9s |\n", "sort -f", Ms(peerWall.Median()), "", "", "",
              "", "", Ms(peerCpu.Median()), "");
  std::printf("  peer: %s (the %ld Name cells, one a line; a warm-up run first, median of %d)\n",
              peer.ToString().c_str(), window.Rows(), options.Runs);
  std::printf("  median of %d warm clicks: sorted %.1f ms, %.2fx sort -f (aim 1x: %s), cpu %.1f ms; longest GUI "
              "stall %.1f ms (worst %.1f; aim 16 ms: %s)\n",
              options.Runs, Ms(sorted.Median()), sorted.Median() / std::max(peerWall.Median(), 1e-9),
              Aim(sorted.Median() <= peerWall.Median()), Ms(sortCpu.Median()), Ms(sortStalls.Median()),
              Ms(sortStalls.Max()), Aim(sortStalls.Max() <= 0.016));
  std::printf("  after the list's re-sort delay (%d ms for %ld rows): sorted %.1f ms, %.2fx sort -f (aim 1x: %s)\n",
              ResortDelay(static_cast<std::uint32_t>(window.Rows())), window.Rows(), Ms(afterDelay.Median()),
              afterDelay.Median() / std::max(peerWall.Median(), 1e-9), Aim(afterDelay.Median() <= peerWall.Median()));
  std::printf("  the GUI thread's largest piece of work in the clicks (CPU time between two shots): median %.1f ms, "
              "worst %.1f ms (16 ms: %s)\n",
              Ms(sortBusy.Median()), Ms(sortBusy.Max()), Aim(sortBusy.Max() <= 0.016));
  std::printf("  reordered: the list's model reports the new order; painted: the viewport's next paint after it; after "
              "delay: reordered less the list's re-sort delay; "
              "stall: the largest gap between shots of a 1 ms timer on the GUI thread from the click to that paint, "
              "its cpu: the GUI thread's CPU time within that gap (the rest it waited for a core); busy: the GUI "
              "thread's largest CPU time between two shots; cpu: the process's\n");
  ResetSearch(engine, window, results);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  using namespace bench;
  try {
    const TMainBenchOptions options = ParseMainBenchOptions(argc, argv);
    // Each line as it is done: the full run takes a while.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    PrintBenchSetting("main_window_bench");
    if (!options.AimsOnly) BenchStartup(options);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetMainThread();
    int qtArgc = 1;
    char program[] = "main_window_bench";
    char* qtArgv[] = {program, nullptr};
    TTimedApplication application(qtArgc, qtArgv);
    GuiEventRecordRestart = [] { ResetLongestEvent(); };
    const TQtMainThreadQueueInstallation mainThreadQueue;
    // An error the window would show is printed: a modal dialog would hold the run.
    SetErrorDialogHandler([](const std::exception& error, std::string_view, bool) {
      std::printf("  the window reported an error: %s\n", error.what());
    });
    {
      const TBenchOptions<tolvane::TGlobalOptions> optionsObject("tolvane-mainbench");
      const auto& programOptions = optionsObject.Options();
      programOptions->SetShowContentField(true);
      programOptions->SetShowStartButton(false);
      programOptions->SetHistoryEnabled(false);
      programOptions->SetWaitForMft(false);
      // The drive list searches the benchmark's index alone.
      programOptions->SetSearchPaths(TQelPathList{"/bench"});
      std::printf("\n");
      if (!options.AimsOnly) BenchMainWindowSearch(options, programOptions);
      BenchListAims(options, programOptions);
    }
    SetErrorDialogHandler({});
    GuiEventRecordRestart = nullptr;
    PumpMainThreadQueue();
    std::printf("\nresident set %.0f MiB at the end; peak memory %.0f MiB (process peak RSS)\n",
                static_cast<double>(ResidentBytes()) / (1024.0 * 1024.0), PeakResidentMiB());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "main_window_bench: %s\n", error.what());
    return 1;
  }
}
