/*
 * Gives enumerators their default behaviour: building full paths, telling folders by an attribute
 * bit, finding the storage service and holding the scan's root. The constructor settles whether
 * this object is the root, and GetChildOptions depends on that, because a root holds only a
 * non-owning pointer to itself and children need an owning one.
 */
#include "enumerators/HierarchicalEnumeratorBase.h"

#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "core/text/StringUtils.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

constexpr std::uint32_t kEnumeratorDirectoryAttribute = 0x10;

}  // namespace

TBaseHierarchicalEnumerator::TBaseHierarchicalEnumerator(THierarchicalEnumeratorOptions options)
    : fOptions(std::move(options)) {
  if (!fOptions.RootEnumerator) {
    // An alias without owner: the root refers to itself without a count,
    // so that it never keeps itself alive.
    fOptions.RootEnumerator =
        std::shared_ptr<IHierarchicalEnumerator>(std::shared_ptr<void>(), static_cast<IHierarchicalEnumerator*>(this));
    // Tells GetChildOptions that the stored root pointer owns nothing.
    fRootIsSelf = true;
  }
}

// Other flags replace the whole set, even when heoDefault is among them or the set is empty. The
// position of the scan is not touched.
void TBaseHierarchicalEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  if (flags == THierarchicalEnumeratorFlags{THierarchicalEnumeratorFlag::heoDefault}) return;
  fOptions.Flags = flags;
}

// The delimiter call is virtual, so a derived class decides how the parts join: "/data" and
// "a.txt" give "/data/a.txt".
std::string TBaseHierarchicalEnumerator::GetFullPath() const {
  return IncludeTrailingPathDelimiter(GetEnumeratedPath()) + GetObjectName();
}

bool TBaseHierarchicalEnumerator::IsFolder() const {
  return (GetAttributes().Bits() & kEnumeratorDirectoryAttribute) != 0;
}

std::string TBaseHierarchicalEnumerator::IncludeTrailingPathDelimiter(const std::string& path) const {
  if (TPath::IsPathDelimiter(path, path.size())) return path;  // 1-based: the last character
  return path + "/";
}

std::string TBaseHierarchicalEnumerator::GetProtocolPrefix() const {
  throw sys::ENotImplemented(
      "Base Enumerator implementation has no protocol specific prefix. Please override class function "
      "ProtocolPrefix in class " +
      ClassName());
}

// The sequence shares ownership of this enumerator and advances it, so reading it moves the scan
// itself. Calling this on an object that no shared_ptr owns raises std::bad_weak_ptr.
std::shared_ptr<IEnumerator<std::string>> TBaseHierarchicalEnumerator::GetEnumerator() {
  return New<TStringsHierarchicalObjectEnumerator>(std::static_pointer_cast<IHierarchicalEnumerator>(shared_from_this()));
}

// A class without a protocol prefix raises ENotImplemented here, before the container is asked.
std::shared_ptr<IRemoteStorageService> TBaseHierarchicalEnumerator::GetRemoteStorageService() {
  std::shared_ptr<IRemoteStorageService> service;
  (void)TQelGlobalContainer::TryResolve(service, GetProtocolPrefix(), GetEnumeratedPath());
  return service;
}

std::shared_ptr<IHierarchicalEnumerator> TBaseHierarchicalEnumerator::GetRootEnumerator() const {
  return fOptions.RootEnumerator;
}

THierarchicalEnumeratorOptions TBaseHierarchicalEnumerator::GetChildOptions() const {
  // A child already holds the root it was given and passes it on unchanged.
  if (!fRootIsSelf) return fOptions;
  auto self = std::const_pointer_cast<TBaseHierarchicalEnumerator>(weak_from_this().lock());
  // An enumerator that no shared_ptr owns can only lend itself.
  if (!self) return fOptions;
  return THierarchicalEnumeratorOptions::Create(fOptions.Flags, std::static_pointer_cast<IHierarchicalEnumerator>(self));
}

std::string TBaseHierarchicalEnumeratorUnix::GetFormattedString(const TShellColumnId& viewType) const {
  if (viewType == TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath)) {
    const std::string path = GetFullPath();
    try {
      // "/a%20b" is shown as "/a b"; a path with a malformed escape is shown undecoded.
      return PercentDecode(path);
    } catch (const EEncodingError&) {
      return path;
    }
  }
  return TBaseHierarchicalEnumerator::GetFormattedString(viewType);
}

std::string TBaseHierarchicalEnumeratorUnix::IncludeTrailingPathDelimiter(const std::string& path) const {
  return EnsureTrailingChar(path, U'/');
}

}  // namespace qel
