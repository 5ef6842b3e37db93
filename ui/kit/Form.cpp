/*
 * Window behaviour shared by forms: caption, placement, fitting onto a screen and the reaction to
 * a new language. GetWindowPlacement and SetWindowPlacement translate between the widget and the
 * stored form, and maximising, minimising, restoring, loading and saving go through them.
 * AdjustPosition loads a placement before it fits the window; SaveOnClose writes it back. The
 * global options are the first store, the registry the fallback.
 */
#include "ui/kit/Form.h"

#include <exception>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/localization/Localization.h"
#include "core/logging/Debug.h"
#include "options/global/GlobalOptions.h"
#include "shell/ControlHelpers.h"
#include "ui/kit/FormHelp.h"

namespace qel {
namespace {

// Created on first use. The QPointer turns null when the main form is destroyed, so MainForm()
// returns no dangling pointer.
QPointer<QWidget>& FormMainFormPointer() {
  static QPointer<QWidget> mainForm;
  return mainForm;
}

std::int32_t FormShowCommandOf(Qt::WindowStates state) {
  // Tested first, because a window minimised while maximised carries both flags.
  if (state & Qt::WindowMinimized) return kShowMinimized;
  if (state & Qt::WindowMaximized) return kShowMaximized;
  return kShowNormal;
}

}  // namespace

TQELFormCore::TQELFormCore(QWidget& pForm) : fForm(pForm), fAssistant(new TFormAssistant(*this, pForm)) {
  // The handler captures this, so its token is kept for the destructor to remove.
  fLanguageHandler =
      TLocalization::GetOnChange().Add([this](const std::string& language) { LanguageChanged(language); });
}

TQELFormCore::~TQELFormCore() { TLocalization::GetOnChange().Remove(fLanguageHandler); }

int TQELFormCore::GetCurrentPPI() const { return GetControlPPI(fForm); }

void TQELFormCore::SetMainForm(QWidget* form) { FormMainFormPointer() = form; }

QWidget* TQELFormCore::MainForm() { return FormMainFormPointer().data(); }

bool TQELFormCore::IsMainForm() const { return MainForm() == &fForm; }

void TQELFormCore::UpdateCaption(const std::string& pText) {
  std::string caption = pText.empty() ? TProductInfo::ProductName(TProductInfo::piEdition) : pText;
  // The options object may not exist; the note on an outdated version is then left out.
  if (const TQelGlobalOptions* options = TQelGlobalOptions::Instance(); options != nullptr && options->SoftwareIsOutDated())
    caption += " - V" + TProductInfo::Version() + " (" + Translate("outdated") + ")";
  caption = CaptionForDebugMode(caption, TDebug::IsDebugLogActive());
  fForm.setWindowTitle(QString::fromStdString(caption));
}

TWindowPlacement TQELFormCore::GetWindowPlacement() const {
  TWindowPlacement placement;
  // The widget has no counterpart for the flags and the two positions. They are kept from the last
  // SetWindowPlacement, so that reading a placement and writing it back loses nothing.
  placement.flags = fPlacementFlags;
  placement.showCmd = FormShowCommandOf(fForm.windowState());
  placement.ptMinPosition = fMinPosition;
  placement.ptMaxPosition = fMaxPosition;
  // In any other state than the normal one, geometry() describes that state, so normalGeometry()
  // is preferred. It can be empty, and then the current geometry has to do.
  const QRect normal = fForm.isWindow() && fForm.windowState() != Qt::WindowNoState && !fForm.normalGeometry().isEmpty()
                           ? fForm.normalGeometry()
                           : fForm.geometry();
  placement.rcNormalPosition = ToStoredRect(normal);
  return placement;
}

void TQELFormCore::SetWindowPlacement(const TWindowPlacement& placement) {
  fPlacementFlags = placement.flags;
  fMinPosition = placement.ptMinPosition;
  fMaxPosition = placement.ptMaxPosition;
  const QRect normal = FromStoredRect(placement.rcNormalPosition);
  // The normal state has to be in force while the geometry is set, so that it becomes the
  // rectangle to return to; the wanted state follows afterwards.
  if (fForm.windowState() != Qt::WindowNoState) fForm.setWindowState(Qt::WindowNoState);
  // An empty stored rectangle leaves the present geometry alone.
  if (normal.width() > 0 && normal.height() > 0) fForm.setGeometry(normal);
  switch (placement.showCmd) {
    case kShowMaximized:
      fForm.setWindowState(Qt::WindowMaximized);
      break;
    case kShowMinimized:
    case kMinimize:
      fForm.setWindowState(Qt::WindowMinimized);
      break;
    default:
      break;
  }
}

// Changes just the show command of the current placement. The normal rectangle goes through
// unchanged, so RestoreWindow can return to it.
void TQELFormCore::MaximizeWindow() {
  TWindowPlacement placement = GetWindowPlacement();
  placement.showCmd = kShowMaximized;
  SetWindowPlacement(placement);
}

void TQELFormCore::MinimizeWindow() {
  TWindowPlacement placement = GetWindowPlacement();
  placement.showCmd = kMinimize;
  SetWindowPlacement(placement);
}

void TQELFormCore::RestoreWindow() {
  TWindowPlacement placement = GetWindowPlacement();
  placement.showCmd = kShowNormal;
  SetWindowPlacement(placement);
}

bool TQELFormCore::RestoreFormSettings() {
  if (!IsPlacementRestored(fBorderStyle, fPosition)) return false;
  const TWindowPlacement current = GetWindowPlacement();
  // Values from the options are scaled to the form's PPI on reading, and SaveFormSettings passes
  // the converter for the other direction. The registry calls take no converter.
  std::optional<TWindowPlacement> stored;
  if (TQelGlobalOptions* const options = TQelGlobalOptions::Instance(); options != nullptr)
    stored = ReadPlacementFromOptions(*options, GetSettingsName(), current,
                                      [this](std::int64_t value) { return ScaleToControlPPI(*this, value); });
  // Asked when there is no options object and also when the options hold no placement for this
  // name.
  if (!stored) stored = ReadPlacementFromRegistry(GetSettingsName(), current);
  if (!stored) return false;
  SetWindowPlacement(*stored);
  return true;
}

bool TQELFormCore::SaveFormSettings() {
  if (!IsPlacementSaved(fBorderStyle)) return false;
  const TWindowPlacement placement = PlacementForSaving(GetWindowPlacement());
  if (TQelGlobalOptions* const options = TQelGlobalOptions::Instance(); options != nullptr) {
    // With an options object the result is true even when saving is switched off; the registry is
    // not used as a second place then.
    if (TQelGlobalOptions::CheckIfOptionsShouldBySaved())
      WritePlacementToOptions(*options, GetSettingsName(), placement,
                              [this](std::int64_t value) { return ScaleFromControlPPI(*this, value); });
    return true;
  }
  return WritePlacementToRegistry(GetSettingsName(), placement);
}

void TQELFormCore::FitIntoWorkArea(QScreen* pScreen) {
  QScreen* const screen = pScreen != nullptr ? pScreen : fForm.screen();
  if (screen == nullptr) return;
  // The window with its frame fits in; move() places the frame.
  const QRect frame = fForm.frameGeometry();
  // Qualified, because the member function of the same name hides the free one.
  const QRect fitted = qel::FitIntoWorkArea(frame, screen->availableGeometry());
  if (fitted == frame) return;
  // resize() sets the size without the frame, so the difference is taken off it: a frame of 820
  // fitted to 780 shrinks an inner width of 800 by 40 to 760.
  fForm.resize(fForm.size() - (frame.size() - fitted.size()));
  fForm.move(fitted.topLeft());
}

void TQELFormCore::DoStatusUpdate(TUpdateLevel level, const std::string& hint) {
  if (fOnStatusUpdate) fOnStatusUpdate(fForm, level, hint);
}

// The object name is the key of the stored placement; a form that changes it no longer finds what
// was saved.
std::string TQELFormCore::GetSettingsName() const { return fForm.objectName().toStdString(); }

void TQELFormCore::AdjustPosition() {
  // Stays null when neither case below applies; FitIntoWorkArea then takes the form's own screen.
  QScreen* screen = nullptr;
  if (fDefaultMonitor == TDefaultMonitor::dmPrimary && QGuiApplication::primaryScreen() != nullptr)
    screen = QGuiApplication::primaryScreen();
  else if (QWidget* const mainForm = MainForm(); mainForm != nullptr && mainForm != &fForm)
    screen = mainForm->screen();
  // Comes before the fitting, so that a placement saved on a larger or absent screen is still
  // brought into the work area.
  if (fPreserveFormSettings) RestoreFormSettings();
  // A maximised window already fills its screen.
  if (fForm.windowState() == Qt::WindowNoState) FitIntoWorkArea(screen);
}

void TQELFormCore::LanguageChanged(const std::string&) {
  // Sent at once, not posted, so the form has handled the new language before update() asks for
  // the repaint.
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(&fForm, &change);
  fForm.update();
}

void TQELFormCore::OpenConfigFile() { TFormAssistant::OpenGlobalOptionsFile(); }

void TQELFormCore::ShowHelp(QObject* sender) { ShowFormHelp(sender != nullptr ? sender : &fForm); }

void TQELFormCore::NotifyMoved() {
  if (fOnWindowMove) fOnWindowMove(fForm);
}

void TQELFormCore::NotifyStateChanged() {
  if (fOnWindowStateChange) fOnWindowStateChange(fForm.windowState());
}

void TQELFormCore::SaveOnClose() {
  // A dialog is left out here even when it is set to preserve its settings.
  if (!fPreserveFormSettings || fBorderStyle == TFormBorderStyle::bsDialog) return;
  try {
    SaveFormSettings();
  } catch (const std::exception& error) {
    // A placement that cannot be stored must not keep the window open.
    TDebug::DebugLogException(error);
  }
}

std::string GetFormSettingsName(const QWidget& form) {
  // Casts sideways from the widget to the core of the same form object; a widget without a core
  // gives null and falls back to its object name.
  if (const auto* const core = dynamic_cast<const TQELFormCore*>(&form); core != nullptr) return core->GetSettingsName();
  return form.objectName().toStdString();
}

}  // namespace qel
