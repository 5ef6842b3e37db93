// Result items named by path rather than delivered by an enumerator, and the
// enumerator of an item's contents.

#include <cstdint>
#include <memory>
#include <string>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/paths/Path.h"
#include "model/RootOperations.h"
#include "model/results/EnumeratorFactorySlot.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "model/results/HierarchicalObject.h"

namespace qel {
namespace {

// Both numbers go into the error code column and to SysErrorMessage, so they have to be codes of
// the system.
constexpr std::uint32_t kFromPathNotSupported = 50;
constexpr std::uint32_t kFromPathNotFound = 2;

TShellColumnId FromPathColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// A placeholder for the root path that could not be used, carrying the code
// and the message (the system's text of the code without one).
std::shared_ptr<IHierarchicalObject> FromPathPlaceholder(const std::string& rootPath, std::uint32_t code,
                                                         const std::string& message) {
  const auto placeholder = THierarchicalBaseDummy::Create(rootPath, "", nullptr);
  placeholder->SetValue(FromPathColumn(TViewType::vt_ErrorCode),
                        TShellPropertyValue::FromInt32(static_cast<std::int32_t>(code)));
  placeholder->SetValue(FromPathColumn(TViewType::vt_Error),
                        TShellPropertyValue::FromString(message.empty() ? SysErrorMessage(code) : message));
  return placeholder;
}

}  // namespace

// Ends in one of three ways: a placeholder with code 50 when no root can be made, a placeholder
// with code 2 when the checked root is not accessible, or an item for the path itself, with code 2
// set on it if the check does not find it. Exceptions other than the two caught below reach the
// caller.
std::shared_ptr<IHierarchicalObject> THierarchicalObject::CreateHierarchicalObjectFromPath(
    const std::string& pFilePath, IScanRoots& pRoots, bool pCheckExistance) {
  const std::string top = TPath::GetTopmostRootpath(pFilePath);
  std::shared_ptr<IHierarchicalRoot> root;
  try {
    root = pRoots.CreateRootIfNotExists(top, true);
  } catch (const ENotSupportedException& error) {
    return FromPathPlaceholder(top, kFromPathNotSupported, error.Message());
  } catch (const EInvalidArgumentValue& error) {
    return FromPathPlaceholder(top, kFromPathNotSupported, error.Message());
  }
  if (!root) return FromPathPlaceholder(top, kFromPathNotSupported, "");

  // Stays set on the root whatever the outcome for this path.
  root->SetState(root->GetState() | RootStateBit(rsShowScanDate));
  // Null operations switch off both validity checks below, that of the root folder and that of the
  // path.
  const auto operations = pCheckExistance ? ResolveRootOperations(root) : nullptr;
  if ((root->GetState() & RootStateBit(rsScanPending)) != 0) {
    // With the bit gone, later paths under this root rely on the accessible bit instead of
    // checking the root folder again.
    root->SetState(root->GetState() & ~RootStateBit(rsScanPending));
    if (operations) {
      // A root without root folder has nothing that could be checked.
      const auto element = root->GetRootElement();
      // A missing root element counts as inaccessible, just as a failed check does, and the order
      // of the test keeps null away from CheckIfValid.
      if (!element || !operations->CheckIfValid(element))
        root->SetState(root->GetState() & ~RootStateBit(rsAccessible));
    }
  }

  if (!pCheckExistance || (root->GetState() & RootStateBit(rsAccessible)) != 0) {
    const auto item = Create(root);
    IViewTypeSetter& setter = *item;
    setter.SetValue(FromPathColumn(TViewType::vt_FullPath), TShellPropertyValue::FromString(pFilePath));
    setter.SetValue(FromPathColumn(TViewType::vt_DisplayPath), TShellPropertyValue::FromString(pFilePath));
    // The check is given the item, so the paths are set first. A missing file under a good root
    // remains a normal item that carries the error.
    if (operations && !operations->CheckIfValid(item)) {
      setter.SetValue(FromPathColumn(TViewType::vt_Error),
                      TShellPropertyValue::FromString(SysErrorMessage(kFromPathNotFound)));
      setter.SetValue(FromPathColumn(TViewType::vt_ErrorCode),
                      TShellPropertyValue::FromInt32(static_cast<std::int32_t>(kFromPathNotFound)));
    }
    return item;
  }
  // Stands for the root path, since the root is what failed.
  return FromPathPlaceholder(top, kFromPathNotFound, "");
}

std::shared_ptr<IHierarchicalEnumerator> THierarchicalObject::CreateEnumerator(
    THierarchicalEnumeratorFlags flags) const {
  try {
    // An unsupported path gives null instead of an exception, so callers have to test for it.
    return CreateEnumeratorForPath(GetFullPath(), THierarchicalEnumeratorOptions::Create(flags, nullptr), true);
  } catch (const ENotSupportedException&) {
    return nullptr;
  }
}

}  // namespace qel
