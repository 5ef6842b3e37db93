/*
 * Shows a square glyph button and keeps its hint in step with the shell link's folder. A click
 * goes to the program's handler if there is one, else to the link, and does nothing with neither.
 * The glyph is redrawn at each resize to fit the height.
 */
#include "shell/controls/ShellBreadCrumbRefreshButton.h"

#include "shell/ShellLinkComponent.h"
#include "shell/ShellTexts.h"
#include "shell/controls/BreadCrumbPaneButton.h"
#include "shell/controls/ShellHistoryPane.h"

namespace qel {

namespace {
// Clockwise open circle arrow.
constexpr QChar kRefreshGlyph(0x21BB);
}  // namespace

TQelShellBreadCrumbBarRefreshButton::TQelShellBreadCrumbBarRefreshButton(QWidget* parent)
    : QWidget(parent),
      fImageList(new TGlyphImageList(this)),
      fRefresh(new TQelPaneButton(this)),
      fRefreshHint(LoadStringFromModule(12662, "", kShellTextsExplorerFrame)),
      fLinkAdapter(std::make_shared<TShellLinkMemberAdapter>(*this)) {
  setAutoFillBackground(true);
  fRefresh->setObjectName("Refresh");
  fRefresh->OnClick = [this] { Click(); };
  resize(16, 16);
  // Qt holds back the resize event of a widget that is not yet shown, so the first image is made
  // here.
  RebuildImage();
}

TQelShellBreadCrumbBarRefreshButton::~TQelShellBreadCrumbBarRefreshButton() {
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fLinkAdapter);
  fLinkAdapter->Detach();
}

void TQelShellBreadCrumbBarRefreshButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RebuildImage();
}

void TQelShellBreadCrumbBarRefreshButton::RebuildImage() {
  // The height alone sets the square. A height of 24 gives a glyph size of 16; one of 4 is raised
  // to 8.
  const int h = std::max(height(), 8);
  fRefresh->setGeometry(0, 0, h, h);
  fImageList->Clear(QSize(h, h));
  fRefresh->SetGlyph(*fImageList, kRefreshGlyph, QSize(h, h), h * 2 / 3);
}

void TQelShellBreadCrumbBarRefreshButton::Click() {
  if (OnClick) {
    OnClick();
    return;
  }
  if (fShellLink != nullptr) fShellLink->Refresh(fLinkAdapter, TRefreshLevel::rfSmart, nullptr);
}

void TQelShellBreadCrumbBarRefreshButton::SetShellLink(TQelShellLink* link) {
  if (!ReplaceShellLink(fShellLink, link, fLinkAdapter) || fShellLink == nullptr) return;
  // Sets the hint at once instead of at the next folder change. The null test matters because
  // LinkedFolderChanged() dereferences its argument.
  if (const auto current = fShellLink->CurrentFolderItemIdList()) LinkedFolderChanged(current);
}

void TQelShellBreadCrumbBarRefreshButton::LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) {
  // An invalid folder leaves the previous hint in place.
  if (folder->IsInvalid()) return;
  const QString hint = QString::fromStdString(
      FormatPaneHint(fRefreshHint, folder->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder)));
  setToolTip(hint);
  fRefresh->setToolTip(hint);
}

}  // namespace qel
