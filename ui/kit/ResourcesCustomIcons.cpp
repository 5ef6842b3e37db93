/*
 * Keeps the handler in a function-local static, made on first use, and asks it about a path; args
 * is emptied beforehand, so without a handler, or with one that leaves it alone, nothing counts as
 * customised.
 */
#include "ui/kit/ResourcesCustomIcons.h"

#include <utility>

namespace qel {

namespace {
TCustomizeIconEvent& CustomIconHandler() {
  static TCustomizeIconEvent handler;
  return handler;
}
}  // namespace

void TGlobalCustomIconHandler::SetOnGetCustomIconForPath(TCustomizeIconEvent handler) {
  CustomIconHandler() = std::move(handler);
}

bool TGlobalCustomIconHandler::HasCustomization(QObject* sender, const std::string& path,
                                                TCustomizeIconEventArgs& args) {
  args = {};
  // A copy: the handler may replace itself.
  const TCustomizeIconEvent handler = CustomIconHandler();
  if (handler) handler(sender, path, args);
  return args.Customized();
}

}  // namespace qel
