/*
 * Checks the naming of remote items and the whole course of a drag without a server or a real
 * pointer. Events are built by hand and sent to the widget, where the component's filter takes
 * them, and a substitute fetch stands for the network. The order enter, move, drop matters, since
 * the drop uses what the enter collected.
 */
#include "shell/controls/DropFiles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>

#include "core/files/TemporaryFiles.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(DropFiles, RemoteNamesKeepOnlyTheirLastComponentAndRefuseDots) {
  struct {
    const char* url;
    const char* expected;
  } const cases[] = {
      {"smb://host/share/a/report.txt", "report.txt"},
      {"smb://host/share/folder/", "folder"},
      {"sftp://host/home/u/a%20b.txt", "a b.txt"},
      {"smb://host/share/..", ""},
      {"smb://host/share/.", ""},
      {"smb://host/", ""},
      {"smb://host/share/a\\..\\evil.txt", "evil.txt"},
      {"smb://host/share/%2E%2E", ""},
  };
  for (const auto& each : cases) EXPECT_EQ(DroppedFileName(each.url), each.expected) << each.url;
}

// The events keep only a pointer to the data, so the caller must hold the result until the last
// event is sent.
std::unique_ptr<QMimeData> DropFilesTestData(const std::vector<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(QList<QUrl>(urls.begin(), urls.end()));
  return data;
}

TEST(DropFiles, CollectsDroppedPathsOffersCopyAndCopiesRemoteItemsIntoAPrivateFolderThatGoesWithIt) {
  const testing::TTemporaryFolder folder;
  std::ofstream(folder / "local.txt") << "local";
  QWidget target;
  target.resize(100, 60);
  // Outlives the component, so that the removal of its folder can be checked after the inner
  // block.
  std::string baseFolder;
  {
    TQelDropFiles drop;
    drop.SetControl(&target);
    EXPECT_TRUE(target.acceptDrops());
    std::vector<std::string> fetched;
    // Runs on the worker and writes to fetched, which the test reads only after OnDrop has come.
    // Throwing stands for an item that cannot be reached.
    drop.SetRemoteFetch([&](const std::string& url, const std::string& localPath) {
      if (url.ends_with("broken.txt")) throw std::runtime_error("unreachable");
      std::ofstream(localPath) << "copy of " << url;
      fetched.push_back(url);
    });
    std::vector<TQelDropEffect> offered;
    // Notes the effect as it arrives and leaves it unchanged, which shows the component's starting
    // value.
    drop.OnDragEnter = [&](TQelDropFiles&, Qt::KeyboardModifiers, QPoint, TQelDropEffect& effect) {
      offered.push_back(effect);
    };
    drop.OnDragOver = [&](TQelDropFiles&, Qt::KeyboardModifiers, QPoint, TQelDropEffect& effect) {
      offered.push_back(effect);
    };
    int drops = 0;
    drop.OnDrop = [&](TQelDropFiles&, Qt::KeyboardModifiers, QPoint, TQelDropEffect&) { ++drops; };
    std::vector<std::string> errors;
    drop.OnFetchError = [&](const std::string& url, const std::string&) { errors.push_back(url); };

    const auto data = DropFilesTestData({QUrl::fromLocalFile(QString::fromStdString(folder / "local.txt")),
                                         QUrl("smb://host/share/docs/report.txt"), QUrl("smb://host/share/.."),
                                         QUrl("smb://host/share/broken.txt")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Of four items the local file, report.txt and broken.txt remain. The broken one still counts,
    // because nothing is fetched before the drop.
    ASSERT_EQ(drop.DroppedFiles().size(), 3U) << "the \"..\" item is refused";
    EXPECT_EQ(drop.DroppedFiles()[0], folder / "local.txt");
    baseFolder = drop.TempFolder();
    ASSERT_FALSE(baseFolder.empty());
    EXPECT_TRUE(baseFolder.starts_with(TTemporaryFiles::GetUserTempPath()));
    struct stat status {};
    ASSERT_EQ(::stat(baseFolder.c_str(), &status), 0);
    // The mask leaves the permission bits; 0700 gives access to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    EXPECT_TRUE(drop.DroppedFiles()[1].starts_with(baseFolder + "/"));
    EXPECT_TRUE(drop.DroppedFiles()[1].ends_with("/report.txt"));

    QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    // Entering starts from deNone and moving from deCopy, so a move without a choice by the
    // handler is accepted as a copy.
    EXPECT_EQ(offered, (std::vector<TQelDropEffect>{TQelDropEffect::deNone, TQelDropEffect::deCopy}));

    QDropEvent dropped(QPointF(6, 6), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &dropped);
    // Already settled when sendEvent returns, before the copies are waited for.
    EXPECT_EQ(dropped.dropAction(), Qt::CopyAction) << "copies are made: never move";
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return drops == 1; }));
    // local.txt and the copy of report.txt are left from the three collected paths.
    ASSERT_EQ(drop.DroppedFiles().size(), 2U) << "the item that could not be copied is left out";
    EXPECT_EQ(errors, std::vector<std::string>{"smb://host/share/broken.txt"});
    // local.txt lies outside the component's folder, so it is dropped but not listed as a
    // temporary file.
    ASSERT_EQ(drop.TempFiles().size(), 1U);
    std::ifstream copy(drop.TempFiles()[0]);
    std::string text;
    std::getline(copy, text);
    EXPECT_EQ(text, "copy of smb://host/share/docs/report.txt");
    // broken.txt threw before it was recorded.
    EXPECT_EQ(fetched.size(), 1U);
  }
  EXPECT_FALSE(std::filesystem::exists(baseFolder)) << "the folder goes with the component";
}

TEST(DropFiles, WithoutTemporaryFilesRemoteItemsAreNotCollectedAndADragOfNothingIsRefused) {
  QWidget target;
  TQelDropFiles drop;
  drop.SetControl(&target);
  drop.SetUseTemporaryFiles(false);
  // A fetch is present, so the refusal below comes from the switch for temporary files and not
  // from a lack of a fetch.
  drop.SetRemoteFetch([](const std::string&, const std::string&) {});
  const auto remote = DropFilesTestData({QUrl("smb://host/share/a.txt")});
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, remote.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  EXPECT_FALSE(enter.isAccepted());
  EXPECT_TRUE(drop.DroppedFiles().empty());
  // The folder is made only for a remote item that is collected, so none exists here.
  EXPECT_TRUE(drop.TempFolder().empty());

  // Disabled: the events pass to the control.
  drop.SetEnabled(false);
  // A local path would be collected by an enabled component, so the list staying empty shows that
  // the filter let the event pass.
  const auto local = DropFilesTestData({QUrl::fromLocalFile("/tmp")});
  QDragEnterEvent again(QPoint(1, 1), Qt::CopyAction, local.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &again);
  EXPECT_TRUE(drop.DroppedFiles().empty());
}

}  // namespace
}  // namespace qel
