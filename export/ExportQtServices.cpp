/*
 * Holds the installed services as a shared pointer to a const struct. Installing swaps in a whole
 * new struct under the lock; a query copies the pointer under the lock and calls through its copy
 * afterwards, so a slow callback does not block others and its struct stays alive.
 */
#include "export/ExportQtServices.h"

#include <memory>
#include <mutex>

namespace qel {

namespace {

std::mutex gServicesLock;
// Starts as an empty struct, not null, so queries can dereference it before anything is installed.
std::shared_ptr<const TExportQtServices> gServices = std::make_shared<const TExportQtServices>();

std::shared_ptr<const TExportQtServices> Services() {
  const std::lock_guard lock(gServicesLock);
  return gServices;
}

}  // namespace

void SetExportQtServices(TExportQtServices pServices) {
  auto services = std::make_shared<const TExportQtServices>(std::move(pServices));
  const std::lock_guard lock(gServicesLock);
  gServices = std::move(services);
}

std::string ExportMimeTypeOfExtension(const std::string& pExtension) {
  const auto services = Services();
  return services->MimeTypeOfExtension ? services->MimeTypeOfExtension(pExtension) : std::string();
}

std::optional<TExportImageSize> ExportImageSize(const std::string& pPath) {
  const auto services = Services();
  return services->ImageSize ? services->ImageSize(pPath) : std::nullopt;
}

bool ExportWriteFileTypeIcon(int pIndex, const std::string& pPath) {
  const auto services = Services();
  return services->WriteFileTypeIcon && services->WriteFileTypeIcon(pIndex, pPath);
}

}  // namespace qel
