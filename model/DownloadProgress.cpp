#include "model/DownloadProgress.h"

#include <utility>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"

namespace qel {

TDownloadProgressControl::TDownloadProgressControl(std::shared_ptr<IQelProgressControl> control)
    : fControl(std::move(control)) {
  if (!fControl) throw EArgumentNilException("control");
}

std::shared_ptr<TDownloadProgressControl> CreateDownloadProgress() {
  // A modal display on a worker thread would block the window it cannot serve.
  const TProgressDialogOptions options = pdoAutoTime | pdoNoMinimize | (IsMainThread() ? pdoModal : 0);
  TProgressDialogStrings strings;
  strings.Caption = TProductInfo::Title() + " " + Translate("Download Progress");
  strings.UnitString = Translate("KB");
  return New<TDownloadProgressControl>(CreateProgressControl(options, strings));
}

}  // namespace qel
