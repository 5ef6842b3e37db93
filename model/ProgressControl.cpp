/*
 * Makes progress displays through one replaceable factory shared by all threads, and implements
 * the headless display used while none is installed. The display keeps its numbers in atomics and
 * its caption under a lock.
 */
#include "model/ProgressControl.h"

#include <utility>

#include "core/Slot.h"

namespace qel {
namespace {

// Displays are made on worker threads too (exports in the background), while
// start-up or a test installs the factory.
constinit TSlot<TProgressControlFactory> gProgressControlFactory;

}  // namespace

TProgressDialogStrings TProgressDialogStrings::Create(std::string pCaption, std::string pUpperLine,
                                                      std::string pLowerLine, std::string pUnitString,
                                                      std::string pFooter) {
  // The fields are in another order than the parameters: the unit string comes second here but
  // fourth there. All are strings, so a mix-up would still compile.
  return {std::move(pCaption), std::move(pUnitString), std::move(pUpperLine), std::move(pLowerLine),
          std::move(pFooter)};
}

void SetProgressControlFactory(TProgressControlFactory pFactory) {
  gProgressControlFactory.Install(std::move(pFactory));
}

std::shared_ptr<IQelProgressControl> CreateProgressControl(TProgressDialogOptions pOptions,
                                                           const TProgressDialogStrings& pStrings) {
  // The check and the call use this local copy, so a factory exchanged by another thread in
  // between does no harm.
  const TProgressControlFactory factory = gProgressControlFactory.Get();
  if (factory) return factory(pOptions, pStrings);
  return New<TDummyProgressControl>(pOptions, pStrings);
}

std::shared_ptr<IQelProgressControl> CreateProgressControl(TProgressDialogOptions pOptions,
                                                           std::string_view pUnitString) {
  TProgressDialogStrings strings;
  strings.UnitString = pUnitString;
  return CreateProgressControl(pOptions, strings);
}

// The caption is read from fStrings, as pStrings has been moved from by then. This relies on
// fStrings being declared before fCaption.
TDummyProgressControl::TDummyProgressControl(TProgressDialogOptions pOptions, TProgressDialogStrings pStrings)
    : fOptions(pOptions), fStrings(std::move(pStrings)), fCaption(fStrings.Caption) {}

std::string TDummyProgressControl::GetCaption() const {
  std::lock_guard lock(fCaptionLock);
  return fCaption;
}

void TDummyProgressControl::SetCaption(const std::string& pValue) {
  std::lock_guard lock(fCaptionLock);
  fCaption = pValue;
}

void TDummyProgressControl::StepIt(std::int32_t pDelta, const std::string&, const std::string&) {
  // The position is not held to the maximum, and the text lines are dropped.
  fPosition.fetch_add(pDelta);
}

void TDummyProgressControl::Show() {
  fPosition.store(0);
  fCancelled.store(false);
}

}  // namespace qel
