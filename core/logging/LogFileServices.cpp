/*
 * Keeps one process-wide set of callbacks behind a mutex. Installing wraps both folder callbacks,
 * so an empty answer becomes the home folder each time they are asked. Readers get a copy of the
 * set and therefore run the callbacks without holding the lock.
 */
#include "core/logging/LogFileServices.h"

#include <mutex>

#include "platform/PathsEnvironment.h"

namespace qel {
namespace {

// A user folder that is not set up (no XDG entry) answers empty; the home
// folder takes its place.
std::function<std::string()> OrHomeFolder(std::function<std::string()> folder) {
  if (!folder) return [] { return platform::GetHomeFolder(); };
  return [folder = std::move(folder)] {
    std::string path = folder();
    return path.empty() ? platform::GetHomeFolder() : path;
  };
}

TLogFileServices Defaults() {
  TLogFileServices services;
  services.DocumentsFolder = OrHomeFolder({});
  services.DesktopFolder = OrHomeFolder({});
  services.ValidFilePath = [](std::string_view path) { return std::string(path); };
  return services;
}

std::mutex gLogFileServicesLock;
// Built on first use, so a call made during another file's static initialisation already finds the
// defaults.
TLogFileServices& Installed() {
  static TLogFileServices services = Defaults();
  return services;
}

}  // namespace

void SetLogFileServices(TLogFileServices services) {
  std::lock_guard lock(gLogFileServicesLock);
  auto& installed = Installed();
  installed.DocumentsFolder = OrHomeFolder(std::move(services.DocumentsFolder));
  installed.DesktopFolder = OrHomeFolder(std::move(services.DesktopFolder));
  installed.ValidFilePath = services.ValidFilePath ? std::move(services.ValidFilePath) : Defaults().ValidFilePath;
  // Has no default and stays empty when not supplied; calling an empty std::function throws, so
  // callers must test it first.
  installed.CreateBackup = std::move(services.CreateBackup);
}

TLogFileServices LogFileServices() {
  std::lock_guard lock(gLogFileServicesLock);
  return Installed();
}

}  // namespace qel
