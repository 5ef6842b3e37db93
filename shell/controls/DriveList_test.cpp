#include "shell/controls/DriveList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "columns/ShellColumns.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/paths/MountTable.h"
#include "platform/VolumeSource.h"
#include "shell/controls/HeaderMenu.h"
#include "shell/controls/ShellListModel.h"
#include "tests/PathsTesting.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// mountinfo lines as real systems write them: an NTFS partition through
// ntfs-3g (fuseblk) and through the kernel driver, a Samba share, NFS 3 and
// 4 exports, a RAM disk, a loop-mounted ISO image and a container layer,
// between kernel file systems that are no volumes, a line cut short and a
// line that is no mount at all.
constexpr const char* kDriveListMountInfo =
    "22 1 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "23 1 0:22 / /sys rw,nosuid,nodev,noexec,relatime shared:2 - sysfs sysfs rw\n"
    "25 23 0:24 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw,nsdelegate\n"
    "26 24 0:25 / /dev/pts rw,nosuid,noexec,relatime shared:3 - devpts devpts rw,gid=5,mode=620,ptmxmode=000\n"
    "91 1 8:3 / /mnt/dl-win rw,nosuid,nodev,relatime shared:50 - fuseblk /dev/sda3 "
    "rw,user_id=0,group_id=0,allow_other,blksize=4096\n"
    "92 1 8:18 / /media/dl-data rw,relatime shared:51 - ntfs3 /dev/sdb2 rw,uid=1000,gid=1000,iocharset=utf8\n"
    "93 1 0:55 / /mnt/dl-share rw,relatime shared:52 - cifs //fileserver/public "
    "rw,vers=3.1.1,cache=strict,username=guest,uid=0,noforceuid,gid=0,noforcegid,addr=192.168.1.10,soft\n"
    "94 1 0:56 / /mnt/dl-nfs4 rw,relatime shared:53 - nfs4 nas:/export/home "
    "rw,vers=4.2,rsize=1048576,wsize=1048576,namlen=255,hard,proto=tcp,timeo=600,retrans=2,sec=sys\n"
    "95 1 0:57 / /mnt/dl-nfs3 rw,relatime shared:54 - nfs nas:/export/old "
    "rw,vers=3,rsize=131072,wsize=131072,namlen=255,hard,proto=tcp,timeo=600,retrans=2,sec=sys,mountvers=3\n"
    "96 1 0:58 / /mnt/dl-ram rw,nosuid,nodev shared:55 - tmpfs tmpfs rw,size=1048576k,inode64\n"
    "97 1 7:0 / /media/dl-iso ro,relatime shared:56 - iso9660 /dev/loop0 ro,nojoliet,check=relaxed,map=normal\n"
    "98 1 0:59 / /var/lib/docker/overlay2/4f1c/merged rw,relatime - overlay overlay "
    "rw,lowerdir=/var/lib/docker/overlay2/l/ABC,upperdir=/var/lib/docker/overlay2/4f1c/diff\n"
    "99 1 8:33 / /mnt/dl-truncated rw,relatime shared:57\n"
    "this is no mount line\n";

std::map<std::string, TDriveType> DriveListRowsOf(const TQelDriveList& list) {
  std::map<std::string, TDriveType> rows;
  for (int i = 0; i < list.ItemCount(); ++i) rows[list.GetFullPath(i)] = list.DriveItem(i).DriveType();
  return rows;
}

// Every mount of the fixture becomes one row with the drive type its file
// system and device give; kernel file systems, the cut line and the junk
// line give none.
TEST(DriveList, MountInfoFixtureGivesEachVolumeItsDriveType) {
  const TScopedMountTable table(platform::ParseMountInfo(kDriveListMountInfo));
  TQelDriveList list;
  list.SetSpaceQuery([](const std::string&) { return TDriveSpace{1000, 500, TDriveType::dtUnknown}; });
  list.FillDriveList();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.IsPopulating(); }));

  const std::map<std::string, TDriveType> expected{
      {"/mnt/dl-win", TDriveType::dtFixed},     {"/media/dl-data", TDriveType::dtFixed},
      {"/mnt/dl-share", TDriveType::dtRemote},  {"/mnt/dl-nfs4", TDriveType::dtRemote},
      {"/mnt/dl-nfs3", TDriveType::dtRemote},   {"/mnt/dl-ram", TDriveType::dtRamDisk},
      {"/media/dl-iso", TDriveType::dtCdRom},
      // The enumerator counts a container layer as a volume of its own.
      {"/var/lib/docker/overlay2/4f1c/merged", TDriveType::dtFixed},
  };
  std::map<std::string, TDriveType> rows;
  for (const auto& [path, type] : DriveListRowsOf(list))
    rows[path.size() > 1 && path.ends_with('/') ? path.substr(0, path.size() - 1) : path] = type;
  EXPECT_EQ(rows, expected);
}

std::string DriveListCommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string output;
  if (!pipe) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), pipe.get()) != nullptr) output += buffer;
  return output;
}

// df's size and available bytes of the mount that holds the path.
std::pair<std::int64_t, std::int64_t> DriveListDf(const std::string& path) {
  std::istringstream lines(DriveListCommandOutput("df -B1 --output=size,avail,target '" + path + "'"));
  std::string header;
  std::getline(lines, header);
  std::int64_t size = -1;
  std::int64_t avail = -1;
  lines >> size >> avail;
  return {size, avail};
}

std::string DriveListMountPointOf(const std::string& path) {
  std::string target = DriveListCommandOutput("df --output=target '" + path + "' | tail -n 1");
  while (!target.empty() && (target.back() == '\n' || target.back() == ' ')) target.pop_back();
  return target;
}

// The real mounts of / and of the temporary folder show the sizes df tells.
TEST(DriveList, SpaceOfRealMountsEqualsDf) {
  if (DriveListCommandOutput("command -v df").empty()) GTEST_SKIP() << "df is missing";
  const testing::TTemporaryFolder folder;
  TQelDriveList list;
  list.SetCheckboxes(true);
  list.RestoreColumns();
  const std::vector<std::string> mounts{"/", DriveListMountPointOf(folder.Path())};
  for (const auto& mount : mounts) ASSERT_NE(list.Add(mount, false), nullptr) << mount;
  for (const auto& mount : mounts) {
    SCOPED_TRACE(mount);
    TQelDriveListItem* item = nullptr;
    ASSERT_TRUE(testing::ProcessEventsUntil([&] {
      item = dynamic_cast<TQelDriveListItem*>(list.ReturnItemInList(mount));
      return item != nullptr && item->TotalSpace() >= 0;
    }));
    const auto [size, avail] = DriveListDf(mount);
    ASSERT_GT(size, 0);
    EXPECT_EQ(item->TotalSpace(), size);
    // Other programs write meanwhile: allow 64 MB.
    EXPECT_NEAR(static_cast<double>(item->FreeSpace()), static_cast<double>(avail), 64.0 * 1024 * 1024);
    EXPECT_TRUE(item->IsAvailable());
  }
}

// A fake volume answer per path, for rows whose space the test chooses.
TQelDriveList::TSpaceQuery DriveListFakeSpace(std::map<std::string, TDriveSpace> answers) {
  return [answers = std::move(answers)](const std::string& path) {
    for (const auto& [root, space] : answers)
      if (platform::NormalizeVolumePath(root) == platform::NormalizeVolumePath(path)) return space;
    return TDriveSpace{};
  };
}

// A volume that cannot tell its space stays as an unavailable row; an
// optical drive without a disc goes, and its removal is reported like a
// deletion so that owners drop what they keep of it.
TEST(DriveList, RowsWithoutSpaceShowNoBarAndEmptyCells) {
  const testing::TTemporaryFolder folder;
  const std::string full = folder / "full";
  const std::string unreadable = folder / "gone";
  const std::string noDisc = folder / "cdrom";
  for (const auto& path : {full, unreadable, noDisc}) std::filesystem::create_directories(path);
  TQelDriveList list;
  list.RestoreColumns();
  list.SetSpaceQuery(DriveListFakeSpace({{full, {1000, 20, TDriveType::dtFixed}},
                                         {unreadable, {-1, -1, TDriveType::dtFixed}},
                                         {noDisc, {-1, -1, TDriveType::dtCdRom}}}));
  std::vector<std::string> changed;
  list.OnDriveSpaceChanged = [&](TQelDriveList*, const std::string& path, std::int64_t, std::int64_t) {
    changed.push_back(path);
  };
  std::vector<std::string> deleted;
  list.OnDeletion = [&](TQelDriveList*, const std::string& path) { deleted.push_back(path); };
  ASSERT_NE(list.Add(full, false), nullptr);
  ASSERT_NE(list.Add(unreadable, false), nullptr);
  ASSERT_NE(list.Add(noDisc, false), nullptr);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return changed.size() == 2 && deleted.size() == 1; }));
  EXPECT_EQ(deleted, std::vector<std::string>{noDisc});
  EXPECT_EQ(list.ItemCount(), 2);
  auto& fullItem = dynamic_cast<TQelDriveListItem&>(*list.ReturnItemInList(full));
  auto& goneItem = dynamic_cast<TQelDriveListItem&>(*list.ReturnItemInList(unreadable));
  EXPECT_EQ(fullItem.GetSubItems(), (std::vector<std::string>{FormatFileSize(1000), FormatFileSize(20), "2 %"}));
  EXPECT_EQ(goneItem.TotalSpace(), 0);
  EXPECT_FALSE(goneItem.IsAvailable());
  EXPECT_EQ(goneItem.GetSubItems(), (std::vector<std::string>{"", "", ""}));
}

// Delete removes the row, remembers it, and no reading brings it back;
// typing it in place adds it again.
TEST(DriveList, DeletedRowStaysAwayUntilTypedAgain) {
  const testing::TTemporaryFolder folder;
  TQelDriveList list;
  list.SetCheckboxes(true);
  list.RestoreColumns();
  list.SetSpaceQuery([](const std::string&) { return TDriveSpace{1000, 500, TDriveType::dtFixed}; });
  std::vector<std::string> deleted;
  list.OnDeletion = [&](TQelDriveList*, const std::string& path) { deleted.push_back(path); };
  ASSERT_NE(list.Add(folder.Path(), false), nullptr);
  list.SetItemSelected(0, true);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(&list.ReportView(), &press);
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_TRUE(list.ExcludeList().ContainsPath(folder.Path()));
  EXPECT_EQ(deleted, std::vector<std::string>{folder.Path()});
  EXPECT_EQ(list.Add(folder.Path(), false), nullptr);

  list.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.IsPopulating(); }));
  auto* editable = list.AddEditable("", false);
  ASSERT_NE(editable, nullptr);
  EXPECT_EQ(list.AddEditable("", false), nullptr);  // one at a time
  auto* editor = list.ReportView().viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QString::fromStdString(folder.Path()));
  Q_EMIT editor->editingFinished();
  auto* row = list.ReturnItemInList(folder.Path());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetCheckState(), TQelSelectionState::ssChecked);
  EXPECT_FALSE(list.ExcludeList().ContainsPath(folder.Path()));
  EXPECT_EQ(list.CheckedDrives(), std::vector<std::string>{row->GetPath()});
}

// Other spellings of a folder, and a link to it, end as its one row, which
// stays ticked when either was; the row that went is reported as removed.
TEST(DriveList, OneFolderUnderSeveralSpellingsIsOneRow) {
  const testing::TTemporaryFolder folder;
  std::filesystem::create_directories(folder / "r/a");
  std::filesystem::create_directories(folder / "r/other");
  std::filesystem::create_directory_symlink(folder / "r/a", folder / "r/link");
  TQelDriveList list;
  list.SetCheckboxes(true);
  list.RestoreColumns();
  list.SetSpaceQuery([](const std::string&) { return TDriveSpace{1000, 500, TDriveType::dtFixed}; });
  std::vector<std::string> deleted;
  list.OnDeletion = [&](TQelDriveList*, const std::string& path) { deleted.push_back(path); };
  const std::string r = folder / "r";
  auto* row = list.Add(r + "/a", false);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(list.Add(r + "//a", false), row);
  EXPECT_EQ(list.Add(r + "/./a/", true), row);
  EXPECT_EQ(row->GetCheckState(), TQelSelectionState::ssChecked);
  ASSERT_NE(list.Add(r + "/other", false), nullptr);
  // The rows of the folder's tree (the list may have read the machine's volumes meanwhile).
  const auto rowsUnderR = [&] {
    std::vector<std::string> rows;
    for (int i = 0; i < list.ItemCount(); ++i)
      if (list.GetFullPath(i).starts_with(r)) rows.push_back(list.GetFullPath(i));
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  EXPECT_EQ(rowsUnderR(), (std::vector<std::string>{r + "/a", r + "/other"}));

  // The link is a row of its own until the background has told which folder it names.
  ASSERT_NE(list.Add(r + "/link", false), nullptr);
  ASSERT_NE(list.Add(r + "/other/../a", true), nullptr);
  ASSERT_TRUE(testing::ProcessEventsUntil(
      [&] { return !list.IsItemInList(r + "/link") && !list.IsItemInList(r + "/other/../a"); }));
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (std::vector<std::string>{r + "/link", r + "/other/../a"}));
  EXPECT_EQ(rowsUnderR(), (std::vector<std::string>{r + "/a", r + "/other"}));
  EXPECT_EQ(list.CheckedDrives(), std::vector<std::string>{r + "/a"});

  // A ticked link ticks the folder's row.
  row->SetCheckState(TQelSelectionState::ssUnChecked);
  ASSERT_NE(list.Add(r + "/link", true), nullptr);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.IsItemInList(r + "/link"); }));
  EXPECT_EQ(list.CheckedDrives(), std::vector<std::string>{r + "/a"});
}

TEST(DriveList, EmptyOrCancelledTypingLeavesNoRow) {
  TQelDriveList list;
  list.SetDefaultUpdateInterval(0);
  list.show();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.IsPopulating(); }));
  const int rows = list.ItemCount();
  for (const bool escape : {false, true}) {
    ASSERT_NE(list.AddEditable("", false), nullptr);
    auto* editor = list.ReportView().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    if (escape) {
      editor->setText("/tmp");
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(editor, &key);
    } else {
      Q_EMIT editor->editingFinished();
    }
    EXPECT_EQ(list.ItemCount(), rows) << (escape ? "escape" : "empty");
    EXPECT_FALSE(list.IsEditing());
    QApplication::processEvents();
  }
}

// Space events are gathered into one refresh a second later, also with the
// periodic refresh off.
TEST(DriveList, SpaceEventRefreshesOnceASecondLater) {
  const testing::TTemporaryFolder folder;
  TQelDriveList list;
  list.SetDefaultUpdateInterval(0);
  // Shared with the query, which runs on the list's workers.
  const auto queryCount = std::make_shared<std::atomic<int>>(0);
  const std::atomic<int>& queries = *queryCount;
  list.SetSpaceQuery([queryCount](const std::string&) {
    ++*queryCount;
    return TDriveSpace{1000, 500, TDriveType::dtFixed};
  });
  int events = 0;
  list.OnDriveSpaceChanged = [&](TQelDriveList*, const std::string&, std::int64_t, std::int64_t) { ++events; };
  ASSERT_NE(list.Add(folder.Path(), false), nullptr);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.DriveItem(0).TotalSpace() >= 0; }));
  list.ShellChangeNotification(TNotificationEvent::neDriveSpaceChange, folder.Path(), "");
  list.ShellChangeNotification(TNotificationEvent::neDriveSpaceChange, folder.Path(), "");
  EXPECT_TRUE(list.UpdateTimer().isActive());
  EXPECT_EQ(list.UpdateTimer().interval(), TQelDriveList::kChangeRefreshDelay);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return queries == 2; }));
  EXPECT_FALSE(list.UpdateTimer().isActive());  // interval 0: no periodic refresh
  EXPECT_EQ(events, 1);  // the same figures again raise nothing
}

bool DriveListAllSpaceKnown(const TQelDriveList& list) {
  for (int i = 0; i < list.ItemCount(); ++i)
    if (list.DriveItem(i).TotalSpace() < 0 || list.DriveItem(i).SpacePending()) return false;
  return true;
}

// A volume out of reach shows the grey cross over its icon; a reachable one
// and one whose space is still being asked show the plain icon.
TEST(DriveList, UnreachableVolumeIconIsCrossedOut) {
  const testing::TTemporaryFolder folder;
  const std::string reachable = folder / "reachable";
  const std::string offline = folder / "offline";
  for (const auto& path : {reachable, offline}) std::filesystem::create_directories(path);
  TQelDriveList list;
  list.SetDefaultUpdateInterval(0);
  list.RestoreColumns();
  list.SetSpaceQuery(DriveListFakeSpace(
      {{reachable, {1000, 500, TDriveType::dtFixed}}, {offline, {-1, -1, TDriveType::dtRemote}}}));
  ASSERT_NE(list.Add(reachable, false), nullptr);
  ASSERT_NE(list.Add(offline, false), nullptr);
  const auto pictureOf = [&](const std::string& path) {
    const int row = list.IndexOf(*list.ReturnItemInList(path));
    return list.Model().data(list.Model().index(row, 0), Qt::DecorationRole).value<QPixmap>().toImage();
  };
  const QImage waiting = pictureOf(offline);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return DriveListAllSpaceKnown(list); }));
  const QImage plain = pictureOf(reachable);
  const QImage crossed = pictureOf(offline);
  ASSERT_FALSE(plain.isNull());
  ASSERT_EQ(plain.size(), crossed.size());
  const TDriveUnavailableCross cross =
      DriveUnavailableCrossOf(plain.deviceIndependentSize().toSize(), ScaleValue(list, 96) / 96.0);
  const QPointF centre = cross.Down.center() * plain.devicePixelRatio();
  const QColor mark = crossed.pixelColor(centre.toPoint());
  EXPECT_NEAR(mark.red(), 0x80, 16);
  EXPECT_NEAR(mark.green(), 0x80, 16);
  EXPECT_NEAR(mark.blue(), 0x80, 16);
  EXPECT_NE(plain.pixelColor(centre.toPoint()), mark);
  ASSERT_EQ(waiting.size(), crossed.size());
  EXPECT_NE(waiting.pixelColor(centre.toPoint()), mark) << "no cross while the space is asked";
  // Nothing but the bottom-right corner changes.
  EXPECT_EQ(plain.copy(0, 0, plain.width() / 3, plain.height() / 3),
            crossed.copy(0, 0, crossed.width() / 3, crossed.height() / 3));
}

// Volumes show their label with the mount point; folders and unlabelled
// volumes their path. With names off every row shows its path and the
// hint adds the volume's name, with figures asked afresh for the hint.
TEST(DriveList, VolumeCaptionsAndHints) {
  const TScopedMountTable table(platform::ParseMountInfo(kDriveListMountInfo));
  const testing::TTemporaryFolder folder;
  // Shared with the queries: the list's workers may still ask after the test
  // has ended.
  struct TAsked {
    std::atomic<int> SpaceQueries{0};
    std::mutex Mutex;
    std::vector<std::string> Labels;
  };
  const auto asked = std::make_shared<TAsked>();
  std::atomic<int>& spaceQueries = asked->SpaceQueries;
  std::mutex& askedMutex = asked->Mutex;
  std::vector<std::string>& labelsAsked = asked->Labels;
  TQelDriveList list;
  list.SetDefaultUpdateInterval(0);
  list.RestoreColumns();
  list.SetSpaceQuery([asked](const std::string&) {
    ++asked->SpaceQueries;
    return TDriveSpace{1000, 500, TDriveType::dtUnknown};
  });
  list.SetLabelQuery([asked](const std::string& path) {
    const std::lock_guard lock(asked->Mutex);
    asked->Labels.push_back(path);
    return path == "/mnt/dl-win" ? std::string("Windows") : std::string();
  });
  list.FillDriveList();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.IsPopulating(); }));
  ASSERT_NE(list.Add(folder.Path(), false), nullptr);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return DriveListAllSpaceKnown(list); }));
  auto* windows = list.ReturnItemInList("/mnt/dl-win");
  auto* share = list.ReturnItemInList("/mnt/dl-share");
  auto* plainFolder = list.ReturnItemInList(folder.Path());
  ASSERT_TRUE(windows != nullptr && share != nullptr && plainFolder != nullptr);
  EXPECT_EQ(windows->GetCaption(), "Windows (/mnt/dl-win)");
  EXPECT_EQ(share->GetCaption(), "/mnt/dl-share");
  EXPECT_EQ(plainFolder->GetCaption(), plainFolder->GetPath());
  {
    const std::lock_guard lock(askedMutex);
    EXPECT_EQ(std::ranges::count(labelsAsked, plainFolder->GetPath()), 0) << "a folder has no label of its own";
  }

  list.SetShowShellObjectNames(false);
  EXPECT_EQ(windows->GetCaption(), "/mnt/dl-win");
  const int row = list.IndexOf(*windows);
  const int before = spaceQueries;
  const QString hint = list.Model().data(list.Model().index(row, 0), Qt::ToolTipRole).toString();
  EXPECT_TRUE(hint.endsWith("\nWindows (/mnt/dl-win)")) << hint.toStdString();
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return spaceQueries > before; }));
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return DriveListAllSpaceKnown(list); }));

  list.SetShowShellObjectNames(true);
  EXPECT_EQ(windows->GetCaption(), "Windows (/mnt/dl-win)");
  const QString namedHint = list.Model().data(list.Model().index(row, 0), Qt::ToolTipRole).toString();
  EXPECT_FALSE(namedHint.contains("Windows")) << "the caption already names it";
}

// The "% Free" column comes back at its own place however it was moved,
// and its header-menu entry stays, at that place, while it is hidden.
TEST(DriveList, FreePercentageColumnKeepsItsPlaceAndMenuEntry) {
  TQelDriveList list;
  list.SetDefaultUpdateInterval(0);
  list.RestoreColumns();
  const TShellColumnId id = TShellColumns::QelDriveListFreePercentage();
  const int index = list.Columns().IndexOf(id);
  ASSERT_GE(index, 0);
  QHeaderView& header = *list.ReportView().header();
  const int place = std::min(TQelDriveList::kFreePercentageColumnIndex, list.Columns().Count() - 1);
  header.moveSection(header.visualIndex(index), 1);
  list.HideColumn(id);
  ASSERT_FALSE(list.IsColumnVisible(id));

  QMenu& menu = list.GetHeaderMenu();
  auto* entry = TQelHeaderMenuItem::FindBySHColId(menu, id);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->Sticky());
  EXPECT_FALSE(entry->isChecked());
  const QList<QAction*> actions = menu.actions();
  const auto position = actions.indexOf(entry);
  EXPECT_LE(position, TQelDriveList::kFreePercentageColumnIndex);
  for (qsizetype i = 0; i < position; ++i) EXPECT_FALSE(actions[i]->isSeparator()) << "entry after the commands";

  entry->trigger();
  EXPECT_TRUE(list.IsColumnVisible(id));
  EXPECT_EQ(header.visualIndex(list.Columns().IndexOf(id)), place);
  EXPECT_TRUE(testing::SaveScreenshot(menu, "drive_list_header_menu"));
}

// A mount event for a mount point without a volume counts as its removal:
// no row appears, and a removable volume's row goes.
TEST(DriveList, MountEventWithoutVolumeRemovesInsteadOfAdding) {
  const testing::TTemporaryFolder folder;
  const std::string stick = folder / "stick";
  const std::string gone = folder / "gone";
  std::filesystem::create_directories(stick);
  // Shared with the query: the list's workers may still ask after the test has ended.
  struct TAnswers {
    std::mutex Mutex;
    std::map<std::string, TDriveSpace> Spaces;
  };
  const auto shared = std::make_shared<TAnswers>();
  shared->Spaces = {{stick, {1000, 500, TDriveType::dtRemovable}}, {gone, {-1, -1, TDriveType::dtNoRootDir}}};
  std::mutex& answersMutex = shared->Mutex;
  std::map<std::string, TDriveSpace>& answers = shared->Spaces;
  TQelDriveList list;
  list.SetDefaultUpdateInterval(0);
  list.RestoreColumns();
  list.SetSpaceQuery([shared](const std::string& path) {
    const std::lock_guard lock(shared->Mutex);
    return DriveListFakeSpace(shared->Spaces)(path);
  });
  list.ShellChangeNotification(TNotificationEvent::neDriveAdd, gone, "");
  // Its removal's refresh a second later shows the answer was applied.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.UpdateTimer().isActive(); }));
  EXPECT_EQ(list.ItemCount(), 0);

  list.ShellChangeNotification(TNotificationEvent::neDriveAdd, stick, "");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ItemCount() == 1 && DriveListAllSpaceKnown(list); }));
  EXPECT_EQ(list.DriveItem(0).DriveType(), TDriveType::dtRemovable);
  {
    const std::lock_guard lock(answersMutex);
    answers[stick] = {-1, -1, TDriveType::dtNoRootDir};
  }
  std::vector<std::string> deleted;
  list.OnDeletion = [&](TQelDriveList*, const std::string& path) { deleted.push_back(path); };
  list.ShellChangeNotification(TNotificationEvent::neDriveAdd, stick, "");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.ItemCount() == 0; }));
  EXPECT_EQ(deleted.size(), 1U);
}

TEST(DriveList, Screenshot) {
  const testing::TTemporaryFolder folder;
  std::map<std::string, TDriveSpace> answers;
  const std::pair<const char*, TDriveSpace> rows[] = {
      {"system", {500'000'000'000, 200'000'000'000, TDriveType::dtFixed}},
      {"nearly-full", {100'000'000'000, 5'000'000'000, TDriveType::dtFixed}},
      {"full", {100'000'000'000, 1'000'000'000, TDriveType::dtRemovable}},
      {"disc", {700'000'000, 0, TDriveType::dtCdRom}},
      {"offline", {-1, -1, TDriveType::dtRemote}}};
  for (const auto& [name, space] : rows) {
    std::filesystem::create_directories(folder / name);
    answers[folder / name] = space;
  }
  TQelDriveList list;
  list.SetDefaultUpdateInterval(0);
  list.SetCheckboxes(true);
  list.RestoreColumns();
  list.SetSpaceQuery(DriveListFakeSpace(answers));
  for (const auto& [name, space] : rows) ASSERT_NE(list.Add(folder / name, name[0] == 's'), nullptr);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    for (int i = 0; i < list.ItemCount(); ++i)
      if (list.DriveItem(i).TotalSpace() < 0) return false;
    return true;
  }));
  list.resize(560, 200);
  EXPECT_TRUE(testing::SaveScreenshot(list, "drive_list"));
}

}  // namespace
}  // namespace qel
