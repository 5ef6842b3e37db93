/*
 * Registers two callbacks and reads no option itself: one builds a presenter's column set, the
 * other looks the options up anew whenever it is called.
 */
#include "model/results/PresenterColumnSets.h"

#include "core/Core.h"
#include "model/PresenterColumns.h"
#include "model/ViewTypeListColumns.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "product/MailSettings.h"

namespace qel {

namespace {

TColumnSetOptions PresenterColumnSetOptions() {
  TColumnSetOptions result;
  const auto* const options = dynamic_cast<const TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  // The cast also gives null for an options object of another type; the result then keeps its
  // defaults, as PlainTextMail does without mail settings.
  if (options == nullptr) return result;
  result.DefaultScreenMediaType = options->GetDefaultScreenMediaType();
  if (const auto mail = options->GetMail()) result.PlainTextMail = mail->GetFormat() == TMailFormat::mfText;
  return result;
}

}  // namespace

void InstallPresenterColumnSets() {
  SetPresenterColumnSetFactory([](const TGUID& presenterId) -> IViewTypeColumnsPtr {
    return New<TViewTypeListColumns>(TMetaDataArray{}, TViewTypeListColumns::GetDefaultVisibleColumns(presenterId));
  });
  SetColumnSetOptionsSource(PresenterColumnSetOptions);
}

}  // namespace qel
