/*
 * Drops items of a running Samba test server onto a widget and checks the copies made by the
 * default SMB fetch. The expected content is fetched separately with the smbclient program.
 * Without a running server the test is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>

#include "shell/controls/DropFiles.h"
#include "tests/PathsTesting.h"
#include "tests/SambaServer.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using testing::SambaTestServer;
using testing::TSambaServerEnvironment;
using testing::TSambaTestServer;

// Registered during static initialisation, so it is in place before the tests run; GoogleTest owns
// and deletes the environment.
const auto* const kSambaEnvironment = ::testing::AddGlobalTestEnvironment(new TSambaServerEnvironment);

// A file that cannot be opened reads as an empty string.
std::string DropFilesServerRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DropFilesServers, AnSmbItemIsCopiedIntoThePrivateFolderWhichGoesWithTheComponent) {
  if (SambaTestServer() == nullptr || !SambaTestServer()->Running())
    GTEST_SKIP() << "no smbd: " << TSambaTestServer::MissingReason();
  const TSambaTestServer& server = *SambaTestServer();
  const testing::TTemporaryFolder folder;
  const std::string reference = folder / "reference.txt";
  // A copy made by another client gives a reference that does not depend on the code under test.
  const std::string get = std::string(testing::kSmbclientProgram) + " -s '" + server.Folder() + "/client.conf' -p " +
                          std::to_string(server.Port()) + " -N //127.0.0.1/public -c 'get docs/readme.txt " +
                          reference + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(get.c_str()), 0);
  QWidget target;
  // Declared outside the block, so the path can still be checked once the component is destroyed.
  std::string baseFolder;
  {
    TQelDropFiles drop;
    drop.SetControl(&target);
    int drops = 0;
    drop.OnDrop = [&](TQelDropFiles&, Qt::KeyboardModifiers, QPoint, TQelDropEffect&) { ++drops; };
    QMimeData data;
    // The second item does not exist on the share. Both are collected on enter, and only the
    // copying after the drop tells them apart.
    data.setUrls({QUrl(QString::fromStdString(server.Url("public/docs/readme.txt"))),
                  QUrl(QString::fromStdString(server.Url("public/docs/missing.txt")))});
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &dropped);
    // The copies are made on a worker, so OnDrop comes through the event loop and not within
    // sendEvent.
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return drops == 1; }));
    ASSERT_EQ(drop.DroppedFiles().size(), 1U) << "a file the share does not hold is left out";
    baseFolder = drop.TempFolder();
    EXPECT_TRUE(drop.DroppedFiles()[0].starts_with(baseFolder + "/"));
    EXPECT_EQ(DropFilesServerRead(drop.DroppedFiles()[0]), DropFilesServerRead(reference));
    // The literal text rules out that the comparison above held merely because both reads were
    // empty.
    EXPECT_EQ(DropFilesServerRead(reference), "read me first");
  }
  EXPECT_FALSE(std::filesystem::exists(baseFolder));
}

}  // namespace
}  // namespace qel
