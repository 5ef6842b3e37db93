#pragma once
// What the main window's presenters share, the services of subsystems not
// built yet, and the application modes of its command area. Main thread
// only.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Core.h"
#include "model/PresenterInterfaces.h"
#include "model/ResultObjects.h"
#include "product/DiskSpaceOptionTypes.h"

class QWidget;

namespace qel {

// What a presenter of the main window keeps in common: the manager it was
// made with (let go of in Dispose) and the object it was last given.
class TMainWindowPresenterBase : public TDisposableObject, public virtual IPresenter<IHierarchicalObject> {
 public:
  TMainWindowPresenterBase(QWidget* pView, const std::shared_ptr<IPresenterManager<IHierarchicalObject>>& pManager);

  void Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel pUpdateLevel) override;
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override;
  void Dispose() override;

  [[nodiscard]] QWidget* View() const noexcept { return fView; }
  [[nodiscard]] const std::shared_ptr<IHierarchicalObject>& CurrentObject() const noexcept { return fCurrent; }

 private:
  QWidget* fView;
  std::weak_ptr<IPresenterManager<IHierarchicalObject>> fManager;
  std::shared_ptr<IHierarchicalObject> fCurrent;
};

// The subsystems the window reaches that are not built yet: the satisfaction
// survey and the crash reports. The services installed by default do nothing.
class IMainWindowServices : public virtual IInterface {
 public:
  virtual void SetSurveyId(const std::string& pId) = 0;
  // The program went idle.
  virtual void SurveyIdle() = 0;
  // What a crash report tells when the program ran out of memory.
  virtual void SetOutOfMemoryMessage(const std::string& pMessage) = 0;
};
// Empty: the services that do nothing again. Main thread only.
void SetMainWindowServices(std::shared_ptr<IMainWindowServices> pServices);
// Never empty.
[[nodiscard]] std::shared_ptr<IMainWindowServices> GetMainWindowServices();

// The command area's application modes as a bit set (mode n is bit n): mode 0
// always; mode 2 for an elevated process, else mode 1; mode 11 with the start
// button shown; mode 31 while the debug log is on.
[[nodiscard]] std::uint32_t MainWindowApplicationModes(bool pElevated, bool pShowStartButton, bool pDebugLog) noexcept;

}  // namespace qel
