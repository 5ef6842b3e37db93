#pragma once
// What the in-process tests on an X server share: running the tools that
// stand in for the user (xdotool, xclip, import) while the window keeps
// answering, and find's answer for a name part.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/kit/KitTesting.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>

namespace qel::testing {

// Runs a program while the GUI thread keeps handling events (typed keys and
// clipboard requests arrive through them); its standard output.
inline QByteArray RunWithEvents(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(ProcessEventsUntil([&process] { return process.state() == QProcess::NotRunning; }))
      << program.toStdString() << " " << arguments.join(' ').toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                                   << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

// What find selects below top for the name part, case ignored, as sorted
// paths; files only, or files and folders.
inline std::vector<std::string> FindByNamePart(const std::string& top, const std::string& part, bool filesOnly) {
  QStringList arguments{QString::fromStdString(top), "-mindepth", "1"};
  if (filesOnly) arguments << "-type" << "f";
  arguments << "-iname" << QString::fromStdString("*" + part + "*") << "-print0";
  std::vector<std::string> paths;
  for (const QByteArray& path : RunWithEvents("find", arguments).split('\0'))
    if (!path.isEmpty()) paths.push_back(path.toStdString());
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace qel::testing
