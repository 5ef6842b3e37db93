/*
 * Shows a path as one line with an optional check box and icon, shortened to the room there is. A
 * path or an item sets the display text; FullRefresh puts up an icon by file extension at once and
 * queues a work item that delivers the real icon, and for a bare path the item too. UpdateLayout
 * sizes the parts and ends in UpdateCaption, which computes the caption with the free functions.
 * Two adapters stand between the label and the workers or the shell link; the destructor detaches
 * them, as others may hold them longer.
 */
#include "shell/controls/PathLabel.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include "columns/SystemImageList.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "core/paths/ShellPaths.h"
#include "core/threading/WorkerThreadPool.h"
#include "model/ShellCommand.h"
#include "shell/Paneview.h"
#include "shell/ShellControlTypes.h"
#include "shell/ShellLinkComponent.h"
#include "shell/QelItemIdList.h"
#include "shell/WorkItems.h"
#include "shell/controls/ImageControls.h"
#include "ui/kit/SystemImageList.h"

namespace qel {

// The label as the viewer of its work items; detached when the label goes.
class TPathLabelViewers final : public IIconViewer, public IItemIdListViewer {
 public:
  explicit TPathLabelViewers(TQelPathLabel& label) : fLabel(&label) {}
  void Detach() noexcept { fLabel = nullptr; }
  void SetIconIndex(int index, TQelIconType iconType, std::int64_t /*tag*/) override {
    if (fLabel != nullptr && iconType == TQelIconType::itNormal) fLabel->IconResolved(index);
  }
  void SetResolvedItemIdList(const std::shared_ptr<IItemIdListWorkItem>& workItem) override {
    if (fLabel != nullptr && workItem) fLabel->ItemResolved(workItem->ItemIdList());
  }

 private:
  TQelPathLabel* fLabel;
};

// The label as a control of a shell link: it follows the focused file.
class TPathLabelLink final : public TInterfacedObject, public IQelShellControl {
 public:
  explicit TPathLabelLink(TQelPathLabel& label) : fLabel(&label) {}
  void Detach() noexcept { fLabel = nullptr; }
  void SetShellLink(TQelShellLink* shellLink) override { fLink = shellLink; }
  [[nodiscard]] TQelShellLink* GetShellLink() override { return fLink; }
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& /*folder*/) override {}
  // The file is relative to the folder, so the two are joined when both are given. Without a file
  // the label gets a null item and falls back to the text of its own path.
  void LinkedFileChanged(const std::shared_ptr<IItemIdList>& folder, const std::shared_ptr<IItemIdList>& file) override {
    if (fLabel == nullptr) return;
    if (folder && file)
      fLabel->SetItemIdList(folder->Concat(file));
    else
      fLabel->SetItemIdList(file);
  }
  void SelectAll() override {}
  void Refresh(TRefreshLevel refreshLevel, const std::shared_ptr<IItemIdList>& /*itemIdList*/) override {
    if (fLabel != nullptr && refreshLevel != TRefreshLevel::rfCheckboxes) fLabel->FullRefresh();
  }
  bool GoUp() override { return false; }

 private:
  TQelPathLabel* fLabel;
  TQelShellLink* fLink = nullptr;
};

namespace {

bool PathLabelIsDelimiter(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

}  // namespace

// dtAuto and anything with "://" keep the whole text. Otherwise trailing slashes go and the last
// name stays: "/home/user/" gives "user", "/" stays "/", and "readme" without a slash is returned
// whole.
std::string PathLabelText(const std::string& path, TDisplayType displayType) {
  if (displayType == TDisplayType::dtAuto || path.find("://") != std::string::npos) return path;
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto slash = trimmed.rfind('/');
  if (slash == std::string::npos || trimmed == "/") return trimmed;
  return trimmed.substr(slash + 1);
}

std::string PathLabelItemText(IItemIdList& item, TDisplayType displayType) {
  std::string path = item.DisplayPath();
  if (path.find("://") != std::string::npos) {
    if (path.ends_with("//")) return path;
    if (path.ends_with('/') || path.ends_with('\\')) path.pop_back();
    const auto last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
  }
  return displayType == TDisplayType::dtAuto ? path : item.DisplayName(TItemIdListDisplayNameFormat::dnfInFolder);
}

// Keeps as many leading folders as fit, then "..", then the last name. At one pixel a character
// and a width of 20, "/home/user/report.log" (21) becomes "/home/../report.log" (19). If no
// leading folder fits, or there is no delimiter, the end is cut off and "..." is added.
QString ShortenPathText(const QString& text, int width, const ITextMeasurer& measurer) {
  if (measurer.TextWidth(text) <= width) return text;
  QString tail = text;
  QString marker;
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    if (PathLabelIsDelimiter(text[i])) {
      tail = text.mid(i + 1);
      marker = QStringLiteral("..") + text[i];
      break;
    }
  }
  QString leading;
  QString pending;
  for (const QChar c : text) {
    // Characters wait in pending until a delimiter completes the folder name, so a name cut in the
    // middle never gets into leading.
    if (measurer.TextWidth(leading + pending + c + marker + tail) >= width) break;
    pending += c;
    if (PathLabelIsDelimiter(c)) {
      leading += pending;
      pending.clear();
    }
  }
  QString result = leading.isEmpty() ? text : leading + marker + tail;
  if (measurer.TextWidth(result) <= width) return result;
  result.chop(3);
  // The longest prefix (of two characters or more) that fits with "...";
  // prefix widths grow with their length, so a binary search finds it.
  const auto fits = [&](qsizetype length) { return measurer.TextWidth(result.left(length) + QStringLiteral("...")) <= width; };
  qsizetype length = result.size();
  if (length >= 2 && !fits(length)) {
    qsizetype low = 1;  // the answer when no prefix of two or more fits
    qsizetype high = length - 1;
    while (low < high) {
      // Rounded up: with low = 3 and high = 4 a middle rounded down would be 3 again and the loop
      // might not end. For "abcdefghij" at one pixel a character and a width of 6, seven letters
      // remain after the chop; 4, 2 and 3 are tried and the answer is "abc...".
      const qsizetype middle = (low + high + 1) / 2;
      if (middle >= 2 && fits(middle))
        low = middle;
      else
        high = middle - 1;
    }
    length = low;
  }
  return result.left(length) + QStringLiteral("...");
}

// Works out text and width together. iconSpace is the room left of the text, and 2 pixels are
// margin. With autoSize, a text 100 wide, iconSpace 19 and maxWidth 80, the wish is 121, bounded
// to 80; the text is shortened to 80 - 19 - 2 = 59 pixels. A maxWidth of 0 means no limit, and
// only then does minWidth count.
TPathLabelCaption PathLabelCaption(const QString& displayText, int width, int iconSpace, bool autoSize, int minWidth,
                                   int maxWidth, const ITextMeasurer& measurer) {
  const auto bounded = [&](int wanted) { return maxWidth > 0 ? std::min(maxWidth, wanted) : std::max(minWidth, wanted); };
  TPathLabelCaption caption{displayText, width, false};
  const int textWidth = measurer.TextWidth(displayText) + 2;
  if (autoSize) caption.Width = bounded(textWidth + iconSpace);
  if (caption.Width >= textWidth + iconSpace) return caption;
  caption.Shortened = true;
  // The 2 pixels of margin stay free, as for a text that fits.
  caption.Text = ShortenPathText(displayText, caption.Width - iconSpace - 2, measurer);
  if (autoSize) {
    const int shortened = bounded(measurer.TextWidth(caption.Text) + 2 + iconSpace);
    // Small differences keep the width already chosen: from 80, a need of 78 changes nothing,
    // while 66 shrinks the label to 66.
    if (shortened > caption.Width + 1 || shortened < caption.Width - 10) caption.Width = shortened;
  }
  return caption;
}

// ---- TQelPathLabel

TQelPathLabel::TQelPathLabel(QWidget* parent)
    : QWidget(parent),
      fCheckBox(new QCheckBox(this)),
      fText(new QLabel(this)),
      fViewers(std::make_shared<TPathLabelViewers>(*this)),
      fLink(New<TPathLabelLink>(*this)) {
  fText->setTextFormat(Qt::PlainText);
  fText->setAttribute(Qt::WA_TransparentForMouseEvents);
  fCheckBox->setFocusPolicy(Qt::NoFocus);
  fCheckBox->setVisible(false);
  QObject::connect(fCheckBox, &QCheckBox::toggled, this, [this](bool) {
    if (!fSettingCheck && OnCheckStateChanged) OnCheckStateChanged(*this);
  });
  resize(100, 18);
  SetShowIcon(true);
}

TQelPathLabel::~TQelPathLabel() {
  // The adapter leaves the link first, while it still knows it. Detaching comes next, so that a
  // work item or link that still holds an adapter reaches no dead label.
  SetShellLink(nullptr);
  fLink->Detach();
  fViewers->Detach();
  fCancellationToken.Cancel();
}

void TQelPathLabel::SetPath(const std::string& value) {
  // Going to or from an empty path counts as a change whatever IsSamePath says.
  if (IsSamePath(value, fPath) && value.empty() == fPath.empty()) return;
  fPath = value;
  // An item of the old path would otherwise win in FullRefresh, which asks for the icon by item
  // whenever there is one.
  fItemIdList.reset();
  fDisplayPath = QString::fromStdString(PathLabelText(value, fDisplayType));
  FullRefresh();
}

TQelShellLink* TQelPathLabel::ShellLink() const { return fLink->GetShellLink(); }

void TQelPathLabel::SetShellLink(TQelShellLink* value) {
  // The link tells the adapter when it goes first, so the adapter knows
  // the link in force.
  TQelShellLink* const current = fLink->GetShellLink();
  if (current == value) return;
  if (current != nullptr) current->UnregisterShellControl(fLink);
  fLink->SetShellLink(value);
  if (value != nullptr) value->RegisterShellControl(fLink);
}

void TQelPathLabel::SetItemIdList(std::shared_ptr<IItemIdList> value) {
  fItemIdList = std::move(value);
  TextsFromItem();
  FullRefresh();
}

bool TQelPathLabel::GetChecked() const { return fCheckBox->isChecked(); }

void TQelPathLabel::SetChecked(bool value) {
  // setChecked() emits toggled before it returns; the flag keeps a change made by code from
  // raising OnCheckStateChanged, which a click or the Space key does raise.
  fSettingCheck = true;
  fCheckBox->setChecked(value);
  fSettingCheck = false;
}

void TQelPathLabel::SetShowCheckbox(bool value) {
  if (fShowCheckbox == value) return;
  fShowCheckbox = value;
  fCheckBox->setVisible(value);
  UpdateLayout();
}

void TQelPathLabel::SetShowIcon(bool value) {
  if (fShowIcon == value) return;
  fShowIcon = value;
  if (value) {
    fImage = new TQelImageFromImageList(this);
    fImage->SetStretch(true);
    fImage->installEventFilter(this);
    fImage->show();
    FullRefresh();
  } else {
    delete fImage;
    fImage = nullptr;
  }
  UpdateLayout();
}

void TQelPathLabel::SetAutoSize(bool value) {
  if (fAutoSize == value) return;
  fAutoSize = value;
  UpdateLayout();
}

void TQelPathLabel::SetDisplayType(TDisplayType value) {
  if (fDisplayType == value) return;
  fDisplayType = value;
  if (fItemIdList)
    TextsFromItem();
  else
    SetDisplayPath(QString::fromStdString(PathLabelText(fPath, fDisplayType)));
}

void TQelPathLabel::SetUsePathAsHint(bool value) {
  fUsePathAsHint = value;
  UpdateCaption();
}

void TQelPathLabel::SetDisplayPath(const QString& displayPath) {
  fDisplayPath = displayPath;
  UpdateCaption();
}

QString TQelPathLabel::ShownText() const { return fText->text(); }

void TQelPathLabel::TextsFromItem() {
  if (!fItemIdList) {
    SetDisplayPath(QString::fromStdString(PathLabelText(fPath, fDisplayType)));
    return;
  }
  if (fItemIdList->IsInvalid()) {
    SetDisplayPath(QString::fromStdString(PathLabelText(fPath, fDisplayType)));
    return;
  }
  SetDisplayPath(QString::fromStdString(PathLabelItemText(*fItemIdList, fDisplayType)));
}

void TQelPathLabel::FullRefresh() {
  fCancellationToken.Reset();
  // Nothing to show: the token is already reset, the icon is taken away and no work is queued.
  if (fPath.empty() && !fItemIdList) {
    if (fImage != nullptr) fImage->SetImageIndex(-1);
    fDisplayPath.clear();
    fText->clear();
    return;
  }
  if (fImage != nullptr) fImage->SetImageIndex(TQelSystemImageList::GetIndexFromPathByExt(fPath, TQelImageListSize::si_Small));
  UpdateCaption();
  if (fImage == nullptr) return;
  // The real icon (and the item) come from a worker; a later refresh resets
  // the token, so an older answer is dropped.
  const std::shared_ptr<ICancellationIndicator> token = fCancellationToken.Token();
  // With an item only the icon is asked for; with a path the item viewer goes along too, and
  // ItemResolved receives the item. The viewers are passed weakly, so a queued work item does not
  // own them.
  std::shared_ptr<TIconWorkItem> workItem =
      fItemIdList ? New<TIconWorkItem>(fItemIdList, TQelIconTypes{TQelIconType::itNormal},
                                       std::weak_ptr<IIconViewer>(fViewers), 0, token)
                  : New<TIconWorkItem>(fPath, TQelIconTypes{TQelIconType::itNormal},
                                       std::weak_ptr<IIconViewer>(fViewers), 0, token,
                                       std::weak_ptr<IItemIdListViewer>(fViewers));
  TWorkerThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
}

void TQelPathLabel::IconResolved(int index) {
  if (fPath.empty() || fImage == nullptr || index < 0) return;
  fImage->SetImageIndex(index);
}

// Renews only the texts. A FullRefresh here would reset the token and queue a second work item.
void TQelPathLabel::ItemResolved(const std::shared_ptr<IItemIdList>& item) {
  if (!item) return;
  fItemIdList = item;
  TextsFromItem();
}

// With auto size the font sets the icon size, otherwise the label's height does. Taking height()
// under auto size would let each UpdateLayout grow the label by a tenth.
int TQelPathLabel::IconSize() const {
  return fAutoSize ? QFontMetrics(fText->font()).height() : height();
}

void TQelPathLabel::UpdateLayout() {
  const int h = std::max(IconSize(), 1);
  fCheckBox->setGeometry(0, 0, h, height());
  if (fImage != nullptr) {
    if (fSystemImageList == nullptr)
      fSystemImageList = new TSystemImageListAdapter(
          h < 49 ? TQtSystemImageList::GetInstance(h) : TQtSystemImageList::GetInstance(TQelImageListSize::si_Jumbo),
          this);
    fImage->SetImageList(fSystemImageList);
  }
  if (fAutoSize) {
    const int listHeight = fImage != nullptr && fSystemImageList != nullptr ? fSystemImageList->Height() : h;
    // A height of 16 gives 17.6, rounded to 18. The maximum is applied before the minimum, so the
    // minimum wins if they clash.
    int wanted = static_cast<int>(std::lround(1.1 * std::max(h, listHeight)));
    if (maximumHeight() < QWIDGETSIZE_MAX) wanted = std::min(wanted, maximumHeight());
    wanted = std::max(wanted, minimumHeight());
    // The resize leads back here through resizeEvent; it ends there because the wanted height does
    // not depend on the current one.
    if (wanted != height()) resize(width(), wanted);
  }
  UpdateCaption();
}

void TQelPathLabel::UpdateCaption() {
  if (fDisplayPath.isEmpty()) {
    fText->clear();
    return;
  }
  const int h = std::max(IconSize(), 1);
  const int checkSpace = fShowCheckbox ? static_cast<int>(std::lround(1.05 * h)) : 0;
  const int iconSpace = fImage != nullptr ? static_cast<int>(std::lround(1.05 * h)) : 0;
  if (fImage != nullptr) fImage->setGeometry(checkSpace, (height() - h) / 2, h, h);
  // Text from a path may hold anything: line breaks are shown as blanks so
  // that the label stays one line high.
  QString display = fDisplayPath;
  display.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  const TFontTextMeasurer measurer(fText->font());
  const int maxWidth = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : 0;
  const TPathLabelCaption caption =
      PathLabelCaption(display, width(), checkSpace + iconSpace, fAutoSize, minimumWidth(), maxWidth, measurer);
  // Resized before the text is placed, as the geometry below is computed from width().
  if (fAutoSize && caption.Width != width()) resize(caption.Width, height());
  // The hint is the label's own only when nobody set one before it was shown.
  if (fFullPathAsHint && fUsePathAsHint)
    setToolTip(caption.Shortened ? QString::fromStdString(fPath) : QString());
  fText->setGeometry(checkSpace + iconSpace, 0, std::max(width() - checkSpace - iconSpace, 0), height());
  fText->setText(caption.Text);
}

void TQelPathLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateLayout();
}

void TQelPathLabel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show decides whose hint it is; later the tool tip may be the label's own path
  // and would pass for one set by a caller.
  if (fShown) return;
  fShown = true;
  fFullPathAsHint = toolTip().isEmpty();
  UpdateLayout();
}

void TQelPathLabel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // IconSize and UpdateCaption measure with the text's font, so it must change before the
    // layout.
    fText->setFont(font());
    UpdateLayout();
  }
}

void TQelPathLabel::contextMenuEvent(QContextMenuEvent* event) {
  if (fShellContextMenu && !fPath.empty())
    ShowShellContextMenu(event->globalPos());
  else if (fPopupMenu != nullptr)
    fPopupMenu->popup(event->globalPos());
  // Accepted even if no menu is shown, so the parent does not get the event.
  event->accept();
}

void TQelPathLabel::ShowShellContextMenu(const QPoint& globalPos) {
  try {
    TPaneview navigator(fPath);
    (void)navigator.ShowContextMenu(TPoint{globalPos.x(), globalPos.y()}, static_cast<TPopupMenu*>(nullptr),
                                    nullptr);
  } catch (const EOSError&) {
    // A path that is gone or no file-system item has no shell commands.
  } catch (const EArgumentException&) {
  }
  update();
}

void TQelPathLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  DoubleClicked(*this);
}

bool TQelPathLabel::eventFilter(QObject* watched, QEvent* event) {
  if (fImage != nullptr && watched == fImage && event->type() == QEvent::MouseButtonDblClick) {
    DoubleClicked(*fImage);
    // Consumed here, so it does not go on to the label and raise OnDblClick again.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// The handler runs first, so a path it sets is the one that opens.
void TQelPathLabel::DoubleClicked(QWidget& sender) {
  if (OnDblClick) OnDblClick(sender);
  if (fExecuteOnDblClick && !fPath.empty()) OpenItem();
}

void TQelPathLabel::OpenItem() {
  try {
    if (auto item = TQelItemIdList::Parse(fPath)) item->InvokeCommand(TShellCommand(TShellAction::saDefault));
  } catch (const EOSError&) {
    // Nothing opens a path the shell has no command for.
  } catch (const EArgumentException&) {
  }
}

void TQelPathLabel::keyReleaseEvent(QKeyEvent* event) {
  // Toggles on release and skips auto-repeat, so holding Space switches the box once. The check
  // box has no focus of its own, so the key is handled here.
  if (event->key() == Qt::Key_Space && fShowCheckbox && !event->isAutoRepeat()) {
    fCheckBox->toggle();
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

}  // namespace qel
