#pragma once
// What an export asks of a presenter whose view it writes as a list: the
// view model (sorted as the view is), the level of items the view shows and
// the view's columns for the output medium. The directory tree is marked by
// an interface of its own, since its list is the scanned tree itself.

#include <memory>

#include "model/ColumnSetInterfaces.h"
#include "model/ExportRecords.h"
#include "model/RecursionLevel.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"
#include "model/results/ViewModelProvider.h"

namespace qel {

template <class T>
class IExportInformationProvider : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<IViewModelProvider<T>> GetViewModelProvider() = 0;
  [[nodiscard]] virtual TRecursionLevel GetRecursionLevel(const std::shared_ptr<T>& pRootFolder,
                                                          const TExportSettings& pExportSettings) = 0;
  // The view's column set made current for the medium.
  [[nodiscard]] virtual IViewTypeColumnsPtr GetColumns(TMediaType pMediaType) = 0;
};

// A presenter that hands out its export information as an object of its own
// (its own members of those names serve its view).
template <class T>
class IExportInformationSource : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<IExportInformationProvider<T>> GetExportInformation() = 0;
};

// The presenter's export information, its own or the one it hands out; none
// for a presenter without (a chart, a panel).
template <class T>
[[nodiscard]] std::shared_ptr<IExportInformationProvider<T>> ExportInformationOf(
    const std::shared_ptr<IInterface>& pPresenter) {
  if (auto information = Supports<IExportInformationProvider<T>>(pPresenter)) return information;
  if (const auto source = Supports<IExportInformationSource<T>>(pPresenter)) return source->GetExportInformation();
  return nullptr;
}

// The presenter of the directory tree (presenter id Scantree); its export
// walks the tree with a default view model.
class IDirectoryTreePresenter : public virtual IInterface {};

}  // namespace qel
