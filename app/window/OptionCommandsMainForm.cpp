// The option commands bound to the main window.

#include <tuple>

#include <QtCore/QPointer>
#include <QtGui/QAction>

#include "app/window/HotkeyDialog.h"
#include "app/window/MainWindow.h"
#include "app/window/OptionCommands.h"
#include "app/window/WindowRestore.h"
#include "core/logging/Debug.h"
#include "core/system/SysUtils.h"
#include "options/global/ControlScaling.h"
#include "platform/Process.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/locations/AzureFrame.h"
#include "ui/locations/CoreholdConfigurationDialog.h"

namespace qel {

namespace {

// The hotkey dialog unregisters the hotkey while it is open and registers it
// again when it closes: through the window's tray and hotkey owner.
class TOptionCommandsHotkeyEvent final : public IQelHotkeyEvent {
 public:
  explicit TOptionCommandsHotkeyEvent(TWindowRestore& pRestore) : fRestore(pRestore) {}
  void RegisterApplicationHotkey() override { (void)fRestore.RegisterHotkey(); }
  void UnRegisterApplicationHotkey() override { fRestore.UnregisterHotkey(); }

 private:
  TWindowRestore& fRestore;
};

}  // namespace

void CreateOptionCommands(TMainForm& pForm, QObject& pActions) {
  const QPointer<TMainForm> form(&pForm);
  const QPointer<QObject> actions(&pActions);
  TOptionCommandTargets targets;
  targets.Options = pForm.Options();
  targets.SearchText = [form] { return form ? form->SearchComboBox().Text().toStdString() : std::string(); };
  targets.SetRunAsTrayIcon = [form](bool pValue) {
    if (form) form->WindowRestore().SetRunAsTrayIcon(pValue);
  };
  targets.HideOrMinimize = [form] {
    if (form) form->WindowRestore().HideOrMinimize();
  };
  targets.Exit = [form] {
    if (form) form->WindowRestore().Exit();
  };
  targets.UpdateRibbonModes = [form] {
    if (form) form->UpdateRibbonModes();
  };
  targets.HistorySettingChanged = [form] {
    if (!form) return;
    if (const auto searchBox = form->GetSearchBoxPresenter()) searchBox->HistorySettingChanged();
  };
  targets.RefreshIndex = [actions] {
    if (!actions) return;
    if (auto* const refresh = actions->findChild<QAction*>(QStringLiteral("RefreshIndexAction"));
        refresh != nullptr && refresh->isEnabled())
      refresh->trigger();
  };
  targets.ChooseHotkey = [form] {
    if (!form) return;
    TOptionCommandsHotkeyEvent hotkeyEvent(form->WindowRestore());
    {
      THotkeyDialog dialog(hotkeyEvent, form->Options(), form);
      dialog.exec();
    }
    if (form) form->WindowRestore().UpdateTrayIcon();
  };
  targets.ConfigureSharePoint = [form] {
    if (!form) return;
    const auto options = form->Options();
    if (!options) return;
    {
      TAzureFrame dialog(form, options);
      static_cast<void>(dialog.exec());
    }
    if (form) form->activateWindow();
  };
  targets.ConfigureIndexServer = [form] {
    if (!form) return;
    const auto options = form->Options();
    if (!options) return;
    const auto settings = [&options] {
      return std::make_tuple(options->GetIndexServerName(), options->GetIndexServerPort(),
                             options->GetIndexServerCertificateThumbprint(), options->GetUseIndexServer(),
                             options->GetIndexServerAllowInsecureCertificates());
    };
    const auto before = settings();
    {
      TCoreholdConfigurationDialog dialog(form, options);
      static_cast<void>(dialog.exec());
    }
    if (!form) return;
    if (settings() != before)
      if (const auto driveList = form->GetDriveListPresenter()) driveList->RefreshIndexedPaths();
    form->activateWindow();
  };
  // A second instance beside this one, 50 pixels right and down; the running
  // one keeps going.
  targets.NewInstance = [form] {
    if (!form) return;
    if (const auto options = form->Options()) {
      const IControlPixelsPerInch& pixels = *form;
      WriteNewInstancePlacement(*options, form->GetSettingsName(), PlacementForSaving(form->GetWindowPlacement()),
                                [&pixels](std::int64_t value) { return ScaleFromControlPPI(pixels, value); });
      (void)options->WriteOptionsIfIntended();
    }
    if (const std::uint32_t error = platform::StartProcess(TSystem::GetExecutingFile(), {"/MULTI_INSTANCE"}); error != 0)
      TDebug::DebugLog("New instance not started, error " + std::to_string(error));
  };
  CreateOptionCommands(pActions, std::move(targets));
}

}  // namespace qel
