#include "ntfs/roots/NtfsImageMftRoot.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/VolumeSource.h"

namespace qel {

namespace {

// The mapping is process-wide, while roots belong to a registry: two
// registries (the program's and a search of its own) may each index the same
// image. The mapping ends with the last root that holds it.
std::mutex gNtfsImageMappingLock;
std::map<std::string, int> gNtfsImageMappingUsers;

// The mapping must exist before the base class looks at its volume.
const std::string& NtfsImageMapped(const std::string& pImagePath) {
  const std::lock_guard lock(gNtfsImageMappingLock);
  const std::string key = platform::NormalizeVolumePath(pImagePath);
  if (gNtfsImageMappingUsers[key]++ == 0) platform::MapVolumeImage(key, key);
  return pImagePath;
}

void NtfsImageReleased(const std::string& pKey) {
  const std::lock_guard lock(gNtfsImageMappingLock);
  const auto user = gNtfsImageMappingUsers.find(pKey);
  if (user == gNtfsImageMappingUsers.end() || --user->second > 0) return;
  gNtfsImageMappingUsers.erase(user);
  platform::UnmapVolumeImage(pKey);
}

}  // namespace

TNtfsImageMftRoot::TNtfsImageMftRoot(const std::string& pImagePath, TNotifyEvent pWorkDoneEvent, bool pFillAsync)
    : THierarchicalMftRoot(NtfsImageMapped(pImagePath), true, std::move(pWorkDoneEvent), pFillAsync),
      fImagePath(platform::NormalizeVolumePath(pImagePath)) {}

TNtfsImageMftRoot::~TNtfsImageMftRoot() {
  if (fMapped.exchange(false)) NtfsImageReleased(fImagePath);
}

void TNtfsImageMftRoot::Dispose() {
  THierarchicalMftRoot::Dispose();
  if (fMapped.exchange(false)) NtfsImageReleased(fImagePath);
}

}  // namespace qel
