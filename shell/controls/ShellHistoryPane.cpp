#include "shell/controls/ShellHistoryPane.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include "shell/ShellLinkComponent.h"
#include "shell/ShellTexts.h"
#include "shell/controls/BreadCrumbPaneButton.h"

namespace qel {

namespace {

constexpr QChar kBackGlyph(0x25C4);
constexpr QChar kForwardGlyph(0x25BA);
constexpr QChar kParentGlyph(0x25B2);
constexpr QChar kRecentGlyph(0x25BC);

std::string PaneNameInFolder(const std::shared_ptr<IItemIdList>& item) {
  return item ? item->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder) : std::string();
}

}  // namespace

std::string FormatPaneHint(const std::string& hintTemplate, const std::string& name) {
  std::string hint = hintTemplate;
  if (const auto at = hint.find("%s"); at != std::string::npos) hint.replace(at, 2, name);
  return hint;
}

TQelShellHistoryPane::TQelShellHistoryPane(QWidget* parent)
    : QWidget(parent),
      fImageList(new TGlyphImageList(this)),
      fNavigateBackward(new TQelPaneButton(this)),
      fNavigateForward(new TQelPaneButton(this)),
      fDropDown(new TQelPaneButton(this)),
      fNavigateUp(new TQelPaneButton(this)),
      fHistoryList(new QMenu(this)),
      fNavigateBackwardHint(LoadStringFromModule(49856, "", kShellTextsShell32)),
      fNavigateForwardHint(LoadStringFromModule(49857, "", kShellTextsShell32)),
      fNavigateUpHint(LoadStringFromModule(14342, "", kShellTextsExplorerFrame)),
      fLinkAdapter(std::make_shared<TShellLinkMemberAdapter>(*this)) {
  setAutoFillBackground(true);
  fNavigateBackward->setObjectName("MoveBackButton");
  fNavigateForward->setObjectName("MoveForwardButton");
  fDropDown->setObjectName("RecentLocationsButton");
  fNavigateUp->setObjectName("ParentButton");
  fDropDown->setToolTip(QString::fromStdString(LoadStringFromModule(14337, "", kShellTextsExplorerFrame)));
  fNavigateBackward->OnClick = [this] { MoveBack(); };
  fNavigateForward->OnClick = [this] { MoveForward(); };
  fDropDown->OnClick = [this] { ShowHistoryMenu(); };
  fNavigateUp->OnClick = [this] { MoveUp(); };
  resize(WidthFor(25), 25);
  RebuildImages();
}

TQelShellHistoryPane::~TQelShellHistoryPane() {
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fLinkAdapter);
  fLinkAdapter->Detach();
}

void TQelShellHistoryPane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int h = height();
  fNavigateBackward->setGeometry(0, 0, h + 10, h);
  fNavigateForward->setGeometry(h + 10, 0, h, h);
  fDropDown->setGeometry(2 * h + 10, 0, h, h);
  fNavigateUp->setGeometry(3 * h + 10, 0, h, h);
  RebuildImages();
}

void TQelShellHistoryPane::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) UpdateButtons();
  if (event->type() == QEvent::PaletteChange) RebuildImages();
}

void TQelShellHistoryPane::RebuildImages() {
  const int h = std::max(height(), 8);
  fImageList->Clear(QSize(h, h));
  // Half the height, so the glyphs sit in the buttons as in a tool bar.
  const int glyphSize = h / 2;
  fNavigateBackward->SetGlyph(*fImageList, kBackGlyph, QSize(h, h), glyphSize);
  fNavigateForward->SetGlyph(*fImageList, kForwardGlyph, QSize(h, h), glyphSize);
  fDropDown->SetGlyph(*fImageList, kRecentGlyph, QSize(h, h), glyphSize * 2 / 3);
  fNavigateUp->SetGlyph(*fImageList, kParentGlyph, QSize(h, h), glyphSize);
  UpdateButtons();
}

void TQelShellHistoryPane::UpdateButtons() {
  TQelShellLink* link = fShellLink;
  if (!isEnabled() || link == nullptr) {
    for (TQelPaneButton* button : {fNavigateBackward, fNavigateForward, fDropDown, fNavigateUp})
      button->setEnabled(false);
    return;
  }
  // The neighbouring entry is read by moving the position there and back;
  // nothing navigates.
  const auto neighbour = [link](int delta) {
    const int position = link->GetPosition();
    link->SetPosition(position + delta);
    const auto item = link->GetCurrentItemIDList();
    link->SetPosition(position);
    return item;
  };
  const bool forward = link->IsMovePossible(1);
  const bool back = link->IsMovePossible(-1);
  fNavigateForward->setEnabled(forward);
  fNavigateForward->setToolTip(forward ? QString::fromStdString(FormatPaneHint(
                                             fNavigateForwardHint, PaneNameInFolder(neighbour(1))))
                                       : QString());
  fNavigateBackward->setEnabled(back);
  fNavigateBackward->setToolTip(
      back ? QString::fromStdString(FormatPaneHint(fNavigateBackwardHint, PaneNameInFolder(neighbour(-1))))
           : QString());
  const auto current = link->CurrentFolderItemIdList();
  const bool up = current && current->Depth() > 0;
  fNavigateUp->setEnabled(up);
  fNavigateUp->setToolTip(
      up ? QString::fromStdString(FormatPaneHint(fNavigateUpHint, PaneNameInFolder(current->GetParent())))
         : QString());
  fDropDown->setEnabled(back || forward);
}

void TQelShellHistoryPane::MoveBack() {
  if (!fNavigateBackward->isEnabled() || fShellLink == nullptr) return;
  fShellLink->MoveBack(1);
  UpdateButtons();
  if (OnMoveBackward) OnMoveBackward();
}

void TQelShellHistoryPane::MoveForward() {
  if (!fNavigateForward->isEnabled() || fShellLink == nullptr) return;
  fShellLink->MoveForward(1);
  UpdateButtons();
  if (OnMoveForward) OnMoveForward();
}

void TQelShellHistoryPane::MoveUp() {
  if (!fNavigateUp->isEnabled() || fShellLink == nullptr) return;
  // The link itself moves to the parent: a control going up through the
  // link's GoUp reports to a guarded link, so the others would stay.
  const auto current = fShellLink->CurrentFolderItemIdList();
  if (!current || current->Depth() == 0) return;
  fShellLink->PathChanged(fLinkAdapter, current->GetParent());
  UpdateButtons();
  if (OnMoveUp) OnMoveUp();
}

void TQelShellHistoryPane::Clear() {
  if (fShellLink == nullptr) return;
  fShellLink->Clear();
  UpdateButtons();
}

void TQelShellHistoryPane::ShowHistoryMenu() {
  if (fShellLink == nullptr) return;
  fHistoryList->clear();
  const int current = fShellLink->GetPosition();
  QAction* before = nullptr;
  for (int position = 0; position < fShellLink->GetCount(); ++position) {
    fShellLink->SetPosition(position);
    auto* action = new QAction(QString::fromStdString(PaneNameInFolder(fShellLink->GetCurrentItemIDList())),
                               fHistoryList);
    QObject::connect(action, &QAction::triggered, this, [this, position] { HistoryEntryChosen(position); });
    // Newest first.
    fHistoryList->insertAction(before, action);
    before = action;
    if (position == current) fHistoryList->setDefaultAction(action);
  }
  fShellLink->SetPosition(current);
  fHistoryList->popup(mapToGlobal(QPoint(0, height() + 1)));
}

void TQelShellHistoryPane::HistoryEntryChosen(int position) {
  if (fShellLink == nullptr) return;
  const int current = fShellLink->GetPosition();
  if (position < current) {
    if (OnMoveBackward) OnMoveBackward();
    fShellLink->MoveBack(static_cast<std::uint8_t>(std::min(current - position, 255)));
  } else if (position > current) {
    if (OnMoveForward) OnMoveForward();
    fShellLink->MoveForward(static_cast<std::uint8_t>(std::min(position - current, 255)));
  }
  UpdateButtons();
}

void TQelShellHistoryPane::SetShellLink(TQelShellLink* link) {
  ReplaceShellLink(fShellLink, link, fLinkAdapter);
  if (fShellLink != nullptr) fShellLink->Clear();
  UpdateButtons();
}

void TQelShellHistoryPane::LinkedFolderChanged(const std::shared_ptr<IItemIdList>& /*folder*/) { UpdateButtons(); }

}  // namespace qel
