/*
 * Keeps two process-wide slots, one for the function that creates enumerators and one for the
 * source of the drive-list path, and forwards calls to what is installed. Each reader fetches the
 * function into a local first, so the test for empty and the call use the same value.
 */
#include "model/results/EnumeratorFactorySlot.h"

#include <utility>

#include "core/Exceptions.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/paths/URL.h"
#include "core/text/Placeholders.h"
#include "core/text/StringUtils.h"

namespace qel {

namespace {

// With constinit both slots are ready before any dynamic initialisation, so an install made during
// start-up cannot be overwritten by a later constructor run.
constinit TSlot<THierarchicalEnumeratorFactoryFunction> gRootEnumeratorFactorySlot;
constinit TSlot<std::function<std::string()>> gRootDriveListPathSlot;

}  // namespace

void SetHierarchicalEnumeratorFactory(THierarchicalEnumeratorFactoryFunction factory) {
  gRootEnumeratorFactorySlot.Install(std::move(factory));
}

std::shared_ptr<IHierarchicalEnumerator> CreateEnumeratorForPath(const std::string& path,
                                                                 const THierarchicalEnumeratorOptions& options,
                                                                 bool handleWildcards) {
  const auto factory = gRootEnumeratorFactorySlot.Get();
  if (!factory) throw ENotSupportedException(UnsupportedPathMessage(path));
  return factory(path, options, handleWildcards);
}

void SetDriveListPath(std::function<std::string()> source) { gRootDriveListPathSlot.Install(std::move(source)); }

std::string GetDriveListPath() {
  const auto source = gRootDriveListPathSlot.Get();
  return source ? source() : std::string();
}

std::string UnsupportedPathMessage(const std::string& path) {
  // The constant text is translated before the path goes in, so the lookup does not depend on the
  // path.
  return FormatPlaceholders(Translate("This path type is not supported: {0}"),
                            ReplaceInvisibleChars(TURL::StripCredentials(path), "?"));
}

}  // namespace qel
