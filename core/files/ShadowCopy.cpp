#include "core/files/ShadowCopy.h"

#include <mutex>

#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/Path.h"
#include "core/text/Format.h"
#include "core/text/Placeholders.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

// Registration happens at start-up before any lookup; the lock
// only keeps tests that register and look up at once honest.
std::mutex gRegistryLock;
std::vector<TShadowCopyProviderFactory::TProviderClassPriorityPair>& Registry() {
  static std::vector<TShadowCopyProviderFactory::TProviderClassPriorityPair> registry;
  return registry;
}

std::string WithTrailingDelimiter(std::string_view path) {
  std::string result(path);
  if (!result.ends_with('/')) result += '/';
  return result;
}

}  // namespace

std::vector<std::shared_ptr<IShadowCopy>> TCustomShadowCopyProvider::GetShadowCopies(std::string_view path) {
  const std::string drive = TPath::GetDrive(path, true);
  const std::string rest = TPath::ExtractFullPathWithoutDrive(path);
  std::vector<std::shared_ptr<IShadowCopy>> result;
  for (const auto& copy : GetAllShadowCopies()) {
    TCommonMessageManager::WriteDebug(FormatPlaceholders("GetShadowCopies(pPath): Checking shadow copy: {0} (Drive: {1})",
                                                         copy->GetPath(), copy->GetDriveLetter()));
    if (SameTextAscii(copy->GetDriveLetter(), drive))
      result.push_back(New<TShadowCopy>(copy->GetDriveLetter(), copy->GetDateTime(),
                                        rest.empty() ? copy->GetPath() : TPath::Combine(copy->GetPath(), rest)));
  }
  TCommonMessageManager::WriteDebug(Format("GetShadowCopies(\"%s\") finished, %d items are contained in the result set.",
                                           {path, static_cast<long long>(result.size())}));
  return result;
}

bool TCustomShadowCopyProvider::ContainsShadowCopy(std::string_view shadowCopyRoot, std::string_view path) {
  const std::string drive = TPath::GetDrive(path, true);
  const auto provider = TShadowCopyProviderFactory::CreateShadowCopyProvider(path);
  const std::string root = WithTrailingDelimiter(shadowCopyRoot);
  for (const auto& copy : provider->GetShadowCopies(path)) {
    if (copy->GetDriveLetter() != drive) continue;
    if (SameTextAscii(WithTrailingDelimiter(copy->GetPath()), root)) return true;
  }
  return false;
}

void TShadowCopyProviderFactory::RegisterClass(TShadowCopyProviderClass providerClass, int priority) {
  std::lock_guard lock(gRegistryLock);
  auto& registry = Registry();
  auto position = registry.begin();
  while (position != registry.end() && position->Priority >= priority) ++position;
  registry.insert(position, TProviderClassPriorityPair{std::move(providerClass), priority});
}

std::shared_ptr<IShadowCopyProvider> TShadowCopyProviderFactory::CreateShadowCopyProvider(std::string_view path,
                                                                                          std::type_index interfaceType) {
  const auto classes = RegisteredClasses();
  std::string reason;
  for (const auto& pair : classes) {
    const auto& providerClass = pair.ShadowCopyProviderClass;
    TCommonMessageManager::WriteDebug("Trying shadow copy provider: " + providerClass.ClassName);
    if (!providerClass.Implements || !providerClass.Implements(interfaceType)) {
      TCommonMessageManager::WriteDebug("Passed interface does not match for: " + providerClass.ClassName);
      continue;
    }
    std::shared_ptr<IShadowCopyProvider> provider;
    std::string failure;
    if (providerClass.TryCreateInstance && providerClass.TryCreateInstance(path, provider, failure) && provider) {
      TCommonMessageManager::WriteDebug("Successfully created instance of shadow copy provider: " +
                                        providerClass.ClassName);
      TCommonMessageManager::WriteDebug("Returning shadow copy provider: " + providerClass.ClassName);
      return provider;
    }
    reason = failure;
    TCommonMessageManager::WriteDebug("Shadow copy provider creation failed: " + failure);
  }
  if (reason.empty()) reason = "Unknown error while creating provider.";
  TCommonMessageManager::WriteDebug("No shadow copy provider could be found: " + reason);
  throw EOSError(reason, 0);
}

bool TShadowCopyProviderFactory::TryGetShadowCopyProvider(std::string_view path, std::type_index interfaceType,
                                                         std::shared_ptr<IShadowCopyProvider>& provider,
                                                         std::string& failureReason) {
  provider.reset();
  failureReason.clear();
  try {
    provider = CreateShadowCopyProvider(path, interfaceType);
    return true;
  } catch (const EOSError& error) {
    failureReason = error.Message();
    return false;
  }
}

std::vector<TShadowCopyProviderFactory::TProviderClassPriorityPair> TShadowCopyProviderFactory::RegisteredClasses() {
  std::lock_guard lock(gRegistryLock);
  return Registry();
}

void TShadowCopyProviderFactory::ClearRegistry() {
  std::lock_guard lock(gRegistryLock);
  Registry().clear();
}

}  // namespace qel
