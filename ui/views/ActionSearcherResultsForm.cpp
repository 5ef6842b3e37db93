#include "ui/views/ActionSearcherResultsForm.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "options/common/ColorHelper.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/PanelResizerGrip.h"
#include "ui/kit/Resources.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

// Sizes at 96 DPI.
constexpr int kSearchboxHeight = 20;
constexpr int kSearchEditWidth = 140;
constexpr int kSearchBoxListHeight = 350;
constexpr int kSearchBoxWidth = 361;
constexpr int kControlMargin = 12;
constexpr int kBottomPanelHeight = 36;
constexpr int kButtonMargin = 6;
constexpr int kHeadingShade = 51;

QString ResultsFormText(const char* text) { return QString::fromStdString(Translate(text)); }

bool IsSearchTextBlank(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
}

}  // namespace

TQelActionSearcherResultsForm::TQelActionSearcherResultsForm(QWidget* owner) : TQelAutoHideForm(owner) {
  setObjectName(QStringLiteral("QelActionSearcherResultsForm"));
  fActionSearcher = new TActionSearcher(owner != nullptr ? static_cast<QObject*>(owner) : this);
  if (owner != nullptr && dynamic_cast<TQELFormCore*>(owner) != nullptr) SetContainingForm(owner);
  SetDropShadow(false);
  // The strip around the search edit is see-through in the pop-up look.
  setAttribute(Qt::WA_TranslucentBackground);
  CreateControls();
  ConnectResultList();
  UpdateModeLayout();
  resize(383, 391);
}

TQelActionSearcherResultsForm::~TQelActionSearcherResultsForm() = default;

void TQelActionSearcherResultsForm::CreateControls() {
  fSearchboxPanel = new QWidget(this);
  fSearchboxPanel->setObjectName(QStringLiteral("SearchboxPanel"));
  fSearchboxPanel->setFixedHeight(ScaleValue(*this, kSearchboxHeight));
  auto* searchLayout = new QHBoxLayout(fSearchboxPanel);
  searchLayout->setContentsMargins(0, 0, 0, 0);
  fSearchInputEdit = new QLineEdit(fSearchboxPanel);
  fSearchInputEdit->setObjectName(QStringLiteral("SearchInputEdit"));
  fSearchInputEdit->setFixedHeight(ScaleValue(*this, kSearchboxHeight));
  fSearchInputEdit->installEventFilter(this);
  searchLayout->addWidget(fSearchInputEdit);
  connect(fSearchInputEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (fActionSearcher) ApplyItems(fActionSearcher->GetMatchingItems(text.toStdString()));
  });

  fResultList = new TVirtualStringTreeEx(this);
  fResultList->setObjectName(QStringLiteral("ResultList"));
  fResultList->setHeaderHidden(true);
  fResultList->SetDefaultNodeHeight(19);
  fResultList->SetShowGridLines(true);
  fResultList->SetEmptyListMessage(Translate("Loading options..."));

  fBottomPanel = new QWidget(this);
  fBottomPanel->setObjectName(QStringLiteral("BottomPanel"));
  fBottomPanel->setFixedHeight(ScaleValue(*this, kBottomPanelHeight));
  auto* buttons = new QHBoxLayout(fBottomPanel);
  const int margin = ScaleValue(*this, kButtonMargin);
  buttons->setContentsMargins(margin, margin, margin, margin);
  buttons->setSpacing(margin);
  buttons->addStretch(1);
  fOkButton = new TButtonEx(ResultsFormText("OK"), fBottomPanel);
  fOkButton->setObjectName(QStringLiteral("OkButton"));
  fCancelButton = new TButtonEx(ResultsFormText("Cancel"), fBottomPanel);
  fCancelButton->setObjectName(QStringLiteral("CancelButton"));
  for (TButtonEx* button : {fOkButton, fCancelButton}) {
    button->setMinimumWidth(ScaleValue(*this, 50));
    button->setFixedHeight(ScaleValue(*this, 24));
    buttons->addWidget(button);
  }
  connect(fOkButton, &QPushButton::clicked, this, [this] {
    SetModalResult(TPopupResult::mrOk);
    close();
  });
  connect(fCancelButton, &QPushButton::clicked, this, [this] {
    SetModalResult(TPopupResult::mrCancel);
    close();
  });
  fBottomPanel->hide();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fSearchboxPanel);
  layout->addWidget(fResultList, 1);
  layout->addWidget(fBottomPanel);

  fResizerGrip = new TResizerGrip(this);
  fResizerGrip->setObjectName(QStringLiteral("ResizerGrip"));
  fResizerGrip->resize(19, 19);
}

void TQelActionSearcherResultsForm::ConnectResultList() {
  TVirtualTreeEvents& events = fResultList->Events();
  events.OnGetText = [this](PVirtualNode node, int, TVTExportType, std::string& text) {
    const auto row = RowOf(node);
    if (!row) return;
    text = row->Text();
    if (row->IsHeading() && fGroupsExpandable) {
      const auto group = std::find_if(fGroups.begin(), fGroups.end(),
                                      [&row](const TActionSearcherResultGroup& g) { return g.Heading == row->Heading(); });
      const bool expanded = group == fGroups.end() || group->Expanded;
      text = (expanded ? "\u25BE " : "\u25B8 ") + text;
    }
  };
  fResultList->SetOnGetImageIcon([this](PVirtualNode node, TImageKind) {
    const auto row = RowOf(node);
    if (!row || row->IsHeading()) return QIcon();
    if (const auto provider = Supports<IActionImageProvider>(row->Item())) return provider->GetImage(TImageKind::ikNormal, 16);
    return QelResources().GetVirtualImageList(this).GetIcon(ImageIndex::OptionsGear);
  });
  events.OnBeforeCellPaint = [this](TVTPaintCell& cell) {
    cell.Canvas->fillRect(QRect(cell.CellRect.Left, cell.CellRect.Top, cell.CellRect.Right - cell.CellRect.Left,
                                cell.CellRect.Bottom - cell.CellRect.Top),
                          ToQColor(RowColor(cell.Node)));
  };
  events.OnPaintText = [this](TVTPaintCell& cell) {
    const auto row = RowOf(cell.Node);
    if (!row) return;
    const bool entry = !row->IsHeading();
    if (entry && row->IsEnabled() && fResultList->IsSelected(cell.Node)) return;  // the selection's text colour
    QColor color = TColorHelper::IsDark(RowColor(cell.Node)) ? Qt::white : Qt::black;
    if (entry && !row->IsEnabled()) color = fResultList->palette().color(QPalette::Disabled, QPalette::Text);
    cell.UseTextColor = true;
    cell.TextColor = static_cast<std::uint32_t>(color.rgb() & 0xFFFFFF);
  };
  events.OnChecking = [this](PVirtualNode node, TCheckState&, bool& allowed) {
    const auto row = RowOf(node);
    allowed = row && row->IsEnabled();
  };
  // Ticks reach the entries at once: Cancel does not take them back.
  events.OnChecked = [this](PVirtualNode node) {
    if (const auto row = RowOf(node); row && !row->IsHeading()) row->Item()->SetChecked(fResultList->Checked(node));
  };
  events.OnKeyDown = [this](TVTKey& key) {
    if (fShowCheckboxes && (key.Key == Qt::Key_Return || key.Key == Qt::Key_Enter)) {
      // A check list confirms with Enter, as its OK button does.
      key.Key = 0;
      fOkButton->click();
    } else if (fShowCheckboxes && key.Key == Qt::Key_Space) {
      // Space ticks or clears the focused entry, as a click on its box does.
      key.Key = 0;
      if (const PVirtualNode node = fResultList->FocusedNode(); node != nullptr) fResultList->ClickCheckBox(node);
    } else if (key.Key == Qt::Key_Return || key.Key == Qt::Key_Enter) {
      key.Key = 0;
      RunSelected();
    } else if (key.Key == Qt::Key_Down || key.Key == Qt::Key_Up) {
      MoveFocus(key.Key == Qt::Key_Down);
      key.Key = 0;
    }
  };
  events.OnMouseDown = [this](TVTMouseButton button, TShiftState shift, TPoint) {
    if (button == TVTMouseButton::mbLeft && shift.Contains(TShiftStateFlag::ssDouble)) RunSelected();
  };
  events.OnMouseMove = [this](TShiftState, TPoint point) {
    const auto row = RowOf(fResultList->GetHitTestInfoAt(point).HitNode);
    fResultList->SetHint(row && !row->IsHeading() ? row->Item()->GetHint() : std::string());
  };
}

TColor TQelActionSearcherResultsForm::RowColor(const TVirtualNode* node) const {
  // Headings stand out from the list's colour by 51 on each channel, lighter
  // on a dark list.
  const TColor base = ToTColor(fResultList->palette().color(QPalette::Base));
  const auto row = RowOf(node);
  if (!row || !row->IsHeading()) return base;
  return TColorHelper::IsDark(base) ? TColorHelper::IncreaseRgbValues(base, kHeadingShade, kHeadingShade, kHeadingShade)
                                    : TColorHelper::DecreaseRgbValues(base, kHeadingShade, kHeadingShade, kHeadingShade);
}

std::shared_ptr<TActionSearcherResultRow> TQelActionSearcherResultsForm::RowOf(const TVirtualNode* node) const {
  if (node == nullptr) return nullptr;
  return std::dynamic_pointer_cast<TActionSearcherResultRow>(node->Data);
}

void TQelActionSearcherResultsForm::SetActionSearcher(TActionSearcher* value) {
  if (value == fActionSearcher) return;
  delete fActionSearcher.data();
  fActionSearcher = value;
}

void TQelActionSearcherResultsForm::SetMode(TActionSearcherMode value) {
  if (value == fMode) return;
  fMode = value;
  UpdateModeLayout();
}

void TQelActionSearcherResultsForm::SetGroupsExpandable(bool value) {
  if (value == fGroupsExpandable) return;
  fGroupsExpandable = value;
  UpdateModeLayout();
}

void TQelActionSearcherResultsForm::SetShowCheckboxes(bool value) {
  fShowCheckboxes = value;
  fBottomPanel->setVisible(value);
}

void TQelActionSearcherResultsForm::UpdateModeLayout() {
  const bool list = fMode == TActionSearcherMode::SelectionList;
  const bool wasVisible = isVisible();
  // Changing the window flags hides the window.
  setWindowFlags(list ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                      : Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  SetBorderStyle(list ? TFormBorderStyle::bsDialog : TFormBorderStyle::bsNone);
  setAttribute(Qt::WA_TranslucentBackground, !list);
  SetBorderWidth(list ? 1 : 0);
  const int margin = list ? ScaleValue(*this, kControlMargin) : 0;
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  layout->setContentsMargins(margin, margin, margin, 0);
  layout->setSpacing(margin);
  if (list) {
    fSearchInputEdit->setMinimumWidth(0);
    fSearchInputEdit->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    fSearchInputEdit->setFixedWidth(ScaleValue(*this, kSearchEditWidth));
  }
  static_cast<QHBoxLayout*>(fSearchboxPanel->layout())->setAlignment(fSearchInputEdit, list ? Qt::Alignment() : Qt::AlignLeft);
  fResultList->viewport()->update();
  if (wasVisible) show();
}

void TQelActionSearcherResultsForm::ApplyItems(const TActionSearcherItems& items) {
  fItems = items;
  if (fMode == TActionSearcherMode::SearchBox)
    resize(ScaleValue(*this, kSearchBoxWidth), ScaleValue(*this, kSearchboxHeight + kSearchBoxListHeight));
  fGroups = GroupActionSearcherResults(fItems, fItemComparer, !IsSearchTextBlank(fSearchInputEdit->text()));
  ShowRows();
}

void TQelActionSearcherResultsForm::ShowRows() {
  fResultList->BeginUpdate();
  fResultList->Clear();
  for (const auto& row : ActionSearcherResultRows(fGroups)) {
    const PVirtualNode node = fResultList->AddChild(row);
    if (row->IsHeading() || !fShowCheckboxes) continue;
    const bool checked = row->Item()->GetChecked();
    node->CheckType = TCheckType::ctCheckBox;
    node->CheckState = row->IsEnabled() ? (checked ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal)
                                        : (checked ? TCheckState::csCheckedDisabled : TCheckState::csUncheckedDisabled);
  }
  fResultList->EndUpdate();
}

bool TQelActionSearcherResultsForm::MoveFocus(bool down) {
  std::vector<bool> selectable;
  for (PVirtualNode node = fResultList->GetFirst(); node != nullptr; node = fResultList->GetNext(node)) {
    const auto row = RowOf(node);
    selectable.push_back(row && row->IsEnabled());
  }
  const PVirtualNode focused = fResultList->FocusedNode();
  const int target = NextSelectableRow(selectable, focused != nullptr ? static_cast<int>(focused->Index) : -1, down);
  if (target < 0) return false;
  const PVirtualNode node = fResultList->NodeAt(static_cast<std::uint32_t>(target));
  fResultList->ClearSelection();
  fResultList->SetSelected(node, true);
  fResultList->SetFocusedNode(node);
  return true;
}

void TQelActionSearcherResultsForm::RunSelected() {
  if (fShowCheckboxes) return;
  const auto row = RowOf(fResultList->GetFirstSelected());
  if (!row) return;
  if (row->IsHeading()) {
    if (!fGroupsExpandable) return;
    for (auto& group : fGroups)
      if (group.Heading == row->Heading()) group.Expanded = !group.Expanded;
    ShowRows();
    return;
  }
  // A disabled entry cannot be run, whatever selected it.
  if (!row->IsEnabled()) return;
  close();
  SetModalResult(TPopupResult::mrOk);
  row->Item()->Execute();
}

void TQelActionSearcherResultsForm::FocusLost() {
  if (fMode == TActionSearcherMode::SearchBox) TQelAutoHideForm::FocusLost();
}

bool TQelActionSearcherResultsForm::OwnsFocus() const {
  return fMode == TActionSearcherMode::SelectionList || TQelAutoHideForm::OwnsFocus();
}

void TQelActionSearcherResultsForm::showEvent(QShowEvent* event) {
  TQelAutoHideForm::showEvent(event);
  fResizerGrip->SetResizeComponent(this);
  // The text left in the edit from an earlier showing still filters, so that
  // the list never contradicts the edit (an empty edit lists everything).
  if (fActionSearcher) ApplyItems(fActionSearcher->GetMatchingItems(fSearchInputEdit->text().toStdString()));
}

void TQelActionSearcherResultsForm::resizeEvent(QResizeEvent* event) {
  TQelAutoHideForm::resizeEvent(event);
  fResizerGrip->move(width() - fResizerGrip->width(), height() - fResizerGrip->height());
  fResizerGrip->raise();
}

void TQelActionSearcherResultsForm::paintEvent(QPaintEvent* event) {
  {
    // The window's colour everywhere but the strip around the search edit,
    // which stays see-through in the pop-up look.
    QPainter painter(this);
    QPainterPath area;
    area.addRect(rect());
    if (fMode == TActionSearcherMode::SearchBox) {
      QPainterPath strip;
      strip.addRect(fSearchboxPanel->geometry());
      QPainterPath edit;
      edit.addRect(QRect(fSearchboxPanel->mapTo(this, fSearchInputEdit->pos()), fSearchInputEdit->size()));
      area = area.subtracted(strip.subtracted(edit));
    }
    painter.fillPath(area, palette().color(QPalette::Window));
  }
  TQelAutoHideForm::paintEvent(event);
}

bool TQelActionSearcherResultsForm::eventFilter(QObject* watched, QEvent* event) {
  // Enter, Up and Down in the edit move through the list; typing stays in the edit.
  if (watched == fSearchInputEdit && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Up ||
        key->key() == Qt::Key_Down) {
      QCoreApplication::postEvent(fResultList, new QKeyEvent(QEvent::KeyPress, key->key(), key->modifiers()));
      QCoreApplication::postEvent(fResultList, new QKeyEvent(QEvent::KeyRelease, key->key(), key->modifiers()));
      return true;
    }
  }
  return TQelAutoHideForm::eventFilter(watched, event);
}

}  // namespace qel
