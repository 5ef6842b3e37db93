/*
 * Holds one process-wide services pointer, the state shared by the window's presenters and the
 * packing of three flags into a mode mask. Installing null empties the pointer, and the next read
 * puts the do-nothing services in its place. The presenter base holds the manager weakly and the
 * displayed object strongly, and Dispose drops both along with the view.
 */
#include "app/window/MainWindowPresenters.h"

#include <utility>

namespace qel {

namespace {

class TMwpNoServices final : public TInterfacedObject, public virtual IMainWindowServices {
 public:
  void SetSurveyId(const std::string&) override {}
  void SurveyIdle() override {}
  void SetOutOfMemoryMessage(const std::string&) override {}
};

std::shared_ptr<IMainWindowServices>& MwpServices() {
  static std::shared_ptr<IMainWindowServices> services;
  return services;
}

}  // namespace

void SetMainWindowServices(std::shared_ptr<IMainWindowServices> pServices) { MwpServices() = std::move(pServices); }

std::shared_ptr<IMainWindowServices> GetMainWindowServices() {
  if (!MwpServices()) MwpServices() = New<TMwpNoServices>();
  return MwpServices();
}

TMainWindowPresenterBase::TMainWindowPresenterBase(
    QWidget* pView, const std::shared_ptr<IPresenterManager<IHierarchicalObject>>& pManager)
    : fView(pView), fManager(pManager) {}

void TMainWindowPresenterBase::Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel) {
  fCurrent = pToDisplay;
}

// Gives null after Dispose, or once the manager itself is gone.
std::shared_ptr<IPresenterManager<IHierarchicalObject>> TMainWindowPresenterBase::GetPresenterManager() const {
  return fManager.lock();
}

void TMainWindowPresenterBase::Dispose() {
  fCurrent.reset();
  fManager.reset();
  fView = nullptr;
}

std::uint32_t MainWindowApplicationModes(bool pElevated, bool pShowStartButton, bool pDebugLog) noexcept {
  // The 1 is unsigned and 32 bits wide, so shifting it by 31 is well defined.
  constexpr auto bit = [](unsigned pMode) { return std::uint32_t{1} << pMode; };
  std::uint32_t modes = bit(0);
  modes |= pElevated ? bit(2) : bit(1);
  if (pShowStartButton) modes |= bit(11);
  if (pDebugLog) modes |= bit(31);
  return modes;
}

}  // namespace qel
