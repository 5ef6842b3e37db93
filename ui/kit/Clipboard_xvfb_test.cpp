// The clipboard against a real X server: what the program copies other
// programs read (xclip), and what they copy the program reads. xclip talks to
// the program through the X server, so the GUI thread keeps processing events
// while xclip runs.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "core/MainThreadQueue.h"
#include "model/ClipboardAccess.h"
#include "ui/kit/Clipboard.h"
#include "platform/ClipboardManager.h"
#include "ui/kit/ClipboardHandOver.h"
#include "ui/kit/ClipboardInstallation.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using Paths = std::vector<std::string>;

class ClipboardXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (QT_QPA_PLATFORM=xcb)";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "xclip is not installed";
  }

  // xclip's output; the event loop runs meanwhile, so that the program can
  // answer xclip's request for the clipboard's content.
  static std::string XclipOutput(const QString& type) {
    QProcess process;
    RunProcessing(process, {"-o", "-selection", "clipboard", "-t", type});
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
  }

  // Puts the text on the clipboard from xclip, which stays in the background
  // as the clipboard's owner until another program takes it over.
  static void XclipInput(const std::string& text, const QString& type) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    RunProcessing(process, {"-i", "-selection", "clipboard", "-t", type}, QByteArray::fromStdString(text));
    EXPECT_EQ(process.exitCode(), 0);
  }

 private:
  static void RunProcessing(QProcess& process, const QStringList& arguments, const QByteArray& input = {}) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    process.start("xclip", arguments);
    if (!input.isNull()) {
      process.write(input);
      process.closeWriteChannel();
    }
    loop.exec();
    ASSERT_EQ(process.state(), QProcess::NotRunning) << "xclip did not finish";
  }
};

TEST_F(ClipboardXTest, TextCsvAndHtmlCopiedInOneCallReachOtherPrograms) {
  const auto clipboard = GetClipboardWithRetry(true);
  ASSERT_NE(clipboard, nullptr);
  TClipboardHelper::SetContent(*clipboard, {},
                               {{"CF_Text", "Name\tSize\n\xC3\xA4.txt\t1"},
                                {"CSV", "Name;Size\n\xC3\xA4.txt;1"},
                                {"HTML Format",
                                 "Version:0.9\r\nStartHTML:00000071\r\nEndHTML:00000099\r\n"
                                 "StartFragment:00000071\r\nEndFragment:00000099\r\n"
                                 "<table><tr><td>x</td></tr></table>"}});
  EXPECT_EQ(XclipOutput("text/csv"), "Name;Size\n\xC3\xA4.txt;1");
  EXPECT_EQ(XclipOutput("text/html"), "<table><tr><td>x</td></tr></table>");
  EXPECT_EQ(XclipOutput("UTF8_STRING"), "Name\tSize\n\xC3\xA4.txt\t1");
}

TEST_F(ClipboardXTest, CutFilesReachFileManagersAsCut) {
  InstallSystemClipboard();
  const auto access = GetClipboardAccess();
  access->SetFileList({"/data/a b.txt", "/data/c"});
  access->SetPreferredDropEffect(kDropEffectMove);
  EXPECT_EQ(XclipOutput("text/uri-list"), "file:///data/a%20b.txt\r\nfile:///data/c\r\n");
  const std::string copied = XclipOutput("x-special/gnome-copied-files");
  EXPECT_TRUE(copied.starts_with("cut\n")) << copied;
  EXPECT_EQ(copied, "cut\nfile:///data/a%20b.txt\nfile:///data/c");
  EXPECT_EQ(access->GetFileList(), (Paths{"/data/a b.txt", "/data/c"}));
  EXPECT_EQ(access->GetPreferredDropEffect(), kDropEffectMove);
  SetClipboardAccess({});
}

TEST_F(ClipboardXTest, WhatOtherProgramsCopyIsRead) {
  const auto clipboard = GetClipboardWithRetry(true);
  ASSERT_NE(clipboard, nullptr);
  const std::string text = "pasted \xC3\xA4\t/data/x";
  XclipInput(text, "UTF8_STRING");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return TClipboardHelper::GetAsTextWithRetry(*clipboard) == text; }))
      << TClipboardHelper::GetAsTextWithRetry(*clipboard);
  EXPECT_EQ(TClipboardHelper::GetFileNames(*clipboard), Paths{"/data/x"});

  // A file manager's file list: its local files only.
  XclipInput("file:///data/one%20two\r\nhttps://example.org/x\r\nfile://elsewhere/data/y\r\n", "text/uri-list");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return TClipboardHelper::GetFileList(*clipboard).has_value(); }));
  EXPECT_EQ(TClipboardHelper::GetFileNames(*clipboard), Paths{"/data/one two"});
  EXPECT_EQ(GetPreferredDropEffect(*clipboard), TQelDropEffect::deNone);
}

// The copy a run was for outlives its windows: with no clipboard manager to
// take it, the program serves it until another program copies something (or
// the limit passes); a copy nobody asked to keep ends the run at once.
TEST_F(ClipboardXTest, AKeptCopyIsServedUntilAnotherProgramCopies) {
  if (platform::X11ClipboardManagerRuns()) GTEST_SKIP() << "a clipboard manager takes the copy";
  QClipboard* const clipboard = QGuiApplication::clipboard();
  // The background xclip of an earlier test may take the clipboard over
  // only after it has ended: the text is put there again until another
  // program reads it twice in a row.
  for (int reads = 0, attempt = 0; reads < 2 && attempt < 50; ++attempt) {
    if (reads == 0) {
      clipboard->setText(QStringLiteral("kept rows"));
      ASSERT_TRUE(testing::ProcessEventsUntil([clipboard] { return clipboard->ownsClipboard(); }));
    }
    reads = XclipOutput("UTF8_STRING") == "kept rows" ? reads + 1 : 0;
  }
  ASSERT_TRUE(clipboard->ownsClipboard());
  const auto elapsed = [](auto pStart) { return std::chrono::steady_clock::now() - pStart; };

  auto start = std::chrono::steady_clock::now();
  ServeClipboardBeforeExit(20s);
  EXPECT_LT(elapsed(start), 2s) << "served without being asked";

  KeepClipboardAfterExit();
  start = std::chrono::steady_clock::now();
  ServeClipboardBeforeExit(300ms);
  EXPECT_GE(elapsed(start), 300ms);
  EXPECT_LT(elapsed(start), 10s);
  EXPECT_FALSE(ClipboardKeptAfterExit());

  KeepClipboardAfterExit();
  std::string read;
  QTimer::singleShot(0, [&read] {
    read = XclipOutput("UTF8_STRING");
    XclipInput("copied elsewhere", "UTF8_STRING");
  });
  start = std::chrono::steady_clock::now();
  ServeClipboardBeforeExit(60s);
  EXPECT_LT(elapsed(start), 30s) << "still served after another program copied";
  EXPECT_EQ(read, "kept rows");
  EXPECT_FALSE(clipboard->ownsClipboard());
}

}  // namespace
}  // namespace qel
