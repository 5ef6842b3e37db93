/*
 * Decides from the environment, the file system and the user ids whether the browser engine may
 * start. The helper lookup and the sandbox test read the environment afresh on each call and keep
 * no state; the start decision joins them, helper first.
 */
#include "ui/web/WebEngineCheck.h"

#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QLibraryInfo>
#include <QtCore/QStringList>

#include "platform/FileSystem.h"

namespace qel {
namespace {

constexpr const char* kHelperProgramName = "QtWebEngineProcess";

bool IsExecutableFile(const QString& path) {
  const QFileInfo file(path);
  // Directories can carry the execute bit too, so that bit alone would let one through.
  return file.isFile() && file.isExecutable();
}

}  // namespace

std::string WebEngineHelperProgram() {
  // The engine takes a path from the environment without looking further.
  if (qEnvironmentVariableIsSet("QTWEBENGINE_PROCESS_PATH")) {
    const QString path = qEnvironmentVariable("QTWEBENGINE_PROCESS_PATH");
    return IsExecutableFile(path) ? path.toStdString() : std::string();
  }
  QStringList candidates{QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/" + kHelperProgramName};
  // applicationDirPath() needs an application object; before one exists, only Qt's own directory
  // is searched.
  if (QCoreApplication::instance() != nullptr)
    candidates.append(QCoreApplication::applicationDirPath() + "/" + kHelperProgramName);
  for (const QString& path : candidates)
    if (IsExecutableFile(path)) return path.toStdString();
  return {};
}

bool IsWebEngineSandboxSwitchedOff() {
  // Being set is enough: even a value of 0 counts.
  if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return true;
  const QStringList flags =
      qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Compares whole words, so "--no-sandboxes" does not match.
  return flags.contains(QStringLiteral("--no-sandbox"));
}

bool MayStartWebEngine() {
  if (WebEngineHelperProgram().empty()) return false;
  // The engine looks at the real user, an elevated start at the effective one.
  const bool administrator = platform::CurrentUserId() == 0 || platform::EffectiveUserId() == 0;
  return !administrator || IsWebEngineSandboxSwitchedOff();
}

}  // namespace qel
