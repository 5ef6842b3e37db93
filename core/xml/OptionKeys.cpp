#include "core/xml/OptionKeys.h"

#include <map>
#include <mutex>

namespace qel {

namespace {
struct TKeyOverrides {
  std::mutex Lock;
  std::map<std::uint32_t, std::uint16_t> Keys;
};

TKeyOverrides& Overrides() {
  static TKeyOverrides overrides;
  return overrides;
}
}  // namespace

std::uint16_t EffectiveOptionKey(std::uint32_t builtInKey) {
  TKeyOverrides& overrides = Overrides();
  const std::lock_guard lock(overrides.Lock);
  if (auto found = overrides.Keys.find(builtInKey); found != overrides.Keys.end()) return found->second;
  // The scrambler's key is 16 bits wide; markers carry 32.
  return static_cast<std::uint16_t>(builtInKey);
}

void SetOptionKeyOverride(std::uint32_t builtInKey, std::optional<std::uint16_t> key) {
  TKeyOverrides& overrides = Overrides();
  const std::lock_guard lock(overrides.Lock);
  if (key)
    overrides.Keys[builtInKey] = *key;
  else
    overrides.Keys.erase(builtInKey);
}

}  // namespace qel
