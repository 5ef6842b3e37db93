#include "platform/VolumeProbe.h"

#include <blkid/blkid.h>

#include <cstdlib>
#include <memory>
#include <type_traits>

namespace qel::platform {
namespace {

using TBlkidCacheHandle = std::unique_ptr<std::remove_pointer_t<blkid_cache>, decltype(&blkid_put_cache)>;

TBlkidCacheHandle OpenBlkidCache() {
  blkid_cache cache = nullptr;
  if (blkid_get_cache(&cache, nullptr) != 0) cache = nullptr;
  return TBlkidCacheHandle(cache, &blkid_put_cache);
}

}  // namespace

std::string BlockDeviceTag(std::string_view device, std::string_view tag) {
  const auto cache = OpenBlkidCache();
  if (!cache) return {};
  char* value = blkid_get_tag_value(cache.get(), std::string(tag).c_str(), std::string(device).c_str());
  std::string text = value ? value : "";
  std::free(value);
  return text;
}

std::vector<std::string> BlockDevicesOfType(std::string_view type) {
  std::vector<std::string> devices;
  const auto cache = OpenBlkidCache();
  if (!cache || blkid_probe_all(cache.get()) != 0) return devices;
  blkid_dev_iterate iterator = blkid_dev_iterate_begin(cache.get());
  if (!iterator) return devices;
  const std::string wanted(type);
  blkid_dev_set_search(iterator, "TYPE", wanted.c_str());
  blkid_dev device = nullptr;
  while (blkid_dev_next(iterator, &device) == 0) devices.emplace_back(blkid_dev_devname(device));
  blkid_dev_iterate_end(iterator);
  return devices;
}

}  // namespace qel::platform
