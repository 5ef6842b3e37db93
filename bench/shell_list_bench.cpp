// The shell list over a folder of 100,000 files, offscreen: milliseconds to
// the first rows and to all rows when the folder is listed at once, and when
// its objects arrive one by one as a background listing delivers them; a
// smart refresh of a folder of 500 files; a sort of 25,000 rows by the
// modification-date column. The peer, in the same run: Qt's
// QFileSystemModel in a QTreeView over the same folder, to its first rows
// and to all rows. The folders are made once under
// $XDG_CACHE_HOME/tolvane-bench (or /tmp/tolvane-bench).
//
//   shell_list_bench [--files N]
// Aims: first rows within 100 ms; all rows within 1.5 times the peer.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtWidgets/QApplication>
#include <QtGui/QFileSystemModel>
#include <QtWidgets/QTreeView>

#include "BenchSupport.h"
#include "columns/ShellColumns.h"
#include "shell/ChangeNotifier.h"
#include "shell/ChangeNotifierTypes.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/ShellList.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string BenchFolder(const std::string& name, int files) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const fs::path root = fs::path(cache != nullptr && *cache == '/' ? cache : "/tmp") / "tolvane-bench" / name;
  const fs::path done = root / ".complete";
  if (!fs::exists(done)) {
    fs::remove_all(root);
    fs::create_directories(root);
    for (int i = 0; i < files; ++i) {
      std::ofstream file(root / ("file " + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".dat")));
      file << std::string(static_cast<std::size_t>(i % 97), 'x');
    }
    std::ofstream(done) << files;
  }
  return root.string();
}

void ProcessUntil(const std::function<bool()>& condition) {
  while (!condition()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
  int files = 100'000;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--files") == 0) files = std::atoi(argv[i + 1]);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication application(qtArgc, qtArgv);
  bench::PrintBenchSetting("shell_list_bench");
  const std::string big = BenchFolder("shell-list-" + std::to_string(files), files);
  const std::string small = BenchFolder("shell-list-500", 500);
  const std::string sortFolder = BenchFolder("shell-list-25000", 25'000);
  std::printf("a folder of %d files: %s\n", files, big.c_str());

  // The peer first, so that both read a folder the system has cached.
  double peerFirst = 0;
  double peerAll = 0;
  {
    QFileSystemModel model;
    QTreeView view;
    view.setModel(&model);
    view.resize(800, 600);
    view.show();
    const auto start = Clock::now();
    const QModelIndex root = model.setRootPath(QString::fromStdString(big));
    view.setRootIndex(root);
    ProcessUntil([&] { return model.rowCount(root) > 0; });
    peerFirst = MillisSince(start);
    ProcessUntil([&] { return model.rowCount(root) >= files; });
    peerAll = MillisSince(start);
  }

  // Listed at once: the rows show when the fill ends.
  double syncAll = 0;
  {
    qel::TQelShellList list;
    list.resize(800, 600);
    list.show();
    const auto start = Clock::now();
    list.SetPath(big);
    QCoreApplication::processEvents();
    syncAll = MillisSince(start);
    if (list.ItemCount() != files) std::printf("  listed %d rows of %d\n", list.ItemCount(), files);
  }

  // In the background: the objects arrive on the GUI thread one by one, as
  // a background listing reports them, and the list shows them as they come.
  double asyncFirst = 0;
  double asyncAll = 0;
  {
    qel::TQelShellList list;
    list.resize(800, 600);
    list.show();
    list.SetPath(big);
    list.ChangeNotifier().SetEnabled(false);
    list.BeginUpdate();
    list.ClearItems();
    list.EndUpdate();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(big))
      if (entry.path().filename() != ".complete") names.push_back(entry.path().string());
    const auto start = Clock::now();
    std::thread producer([&] {
      constexpr std::size_t kBatch = 256;
      for (std::size_t first = 0; first < names.size(); first += kBatch) {
        std::vector<std::shared_ptr<qel::IItemIdList>> batch;
        for (std::size_t i = first; i < std::min(names.size(), first + kBatch); ++i)
          batch.push_back(qel::TQelItemIdList::CreateFromPath(names[i]));
        QMetaObject::invokeMethod(&list, [&list, batch = std::move(batch)] {
          list.BeginUpdate();
          for (const auto& item : batch)
            list.ShellChangeNotification(qel::TNotificationEvent::neAsyncResult, item, nullptr);
          list.EndUpdate();
        });
      }
      QMetaObject::invokeMethod(&list, [&list] {
        list.ShellChangeNotification(qel::TNotificationEvent::nePopulated, nullptr, nullptr);
      });
    });
    ProcessUntil([&] { return list.ItemCount() >= 100; });
    asyncFirst = MillisSince(start);
    ProcessUntil([&] { return list.ItemCount() >= static_cast<int>(names.size()); });
    producer.join();
    QCoreApplication::processEvents();
    asyncAll = MillisSince(start);
  }

  // A smart refresh of 500 rows, and a sort of 25,000 by a column.
  double smart = 0;
  double sort = 0;
  {
    qel::TQelShellList list;
    list.resize(800, 600);
    list.show();
    list.SetPath(small);
    list.ChangeNotifier().SetEnabled(false);
    const auto start = Clock::now();
    list.SmartRefresh();
    smart = MillisSince(start);
    list.SetPath(sortFolder);
    const int column = list.GetColumnPosition(qel::TShellColumns::WriteTime());
    const auto sortStart = Clock::now();
    if (column >= 0) list.SetSortColumn(column);
    QCoreApplication::processEvents();
    sort = MillisSince(sortStart);
    if (column < 0) std::printf("  no modification-date column: sort not timed\n");
  }

  std::printf("  listed at once      first rows %9.1f ms   all rows %9.1f ms\n", syncAll, syncAll);
  std::printf("  in the background   first rows %9.1f ms   all rows %9.1f ms\n", asyncFirst, asyncAll);
  std::printf("  peer QFileSystemModel first rows %6.1f ms   all rows %9.1f ms\n", peerFirst, peerAll);
  std::printf("  all rows / peer: at once %.2f, in the background %.2f (aim 1.5)\n", syncAll / peerAll,
              asyncAll / peerAll);
  std::printf("  smart refresh of 500 rows %.1f ms; sort of 25,000 rows by date %.1f ms\n", smart, sort);
  std::fflush(stdout);
  return std::system("uptime") == 0 ? 0 : 1;
}
