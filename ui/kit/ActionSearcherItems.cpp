/*
 * Adapts actions and controls to the entries the command search lists. An action entry holds only
 * a weak pointer and asks the action at each call, so its answers follow the action until that is
 * destroyed. A control entry instead reads its caption and category once, in AfterConstruction,
 * and later asks the control only for its tooltip, its visibility and the target to run on. Both
 * clean their captions with CleanCaption, because ReadCaptionProperty returns the text as written.
 */
#include "ui/kit/ActionSearcherItems.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

#include "core/Exceptions.h"
#include "core/text/StringUtils.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/NavigationPanel.h"
#include "ui/kit/Panel.h"

namespace qel {
namespace {

// The tab widget whose page the widget is; null for any other widget.
const QTabWidget* OwningTabWidget(const QWidget& widget) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is that stack and
  // the tab widget is its grandparent.
  const auto* const stack = qobject_cast<const QStackedWidget*>(widget.parentWidget());
  if (stack == nullptr) return nullptr;
  const auto* const tabs = qobject_cast<const QTabWidget*>(stack->parentWidget());
  // The parent chain alone is not enough: a page taken out with removeTab keeps the stack as its
  // parent, but indexOf then gives -1.
  if (tabs == nullptr || tabs->indexOf(const_cast<QWidget*>(&widget)) < 0) return nullptr;
  return tabs;
}

std::string ControlCaptionText(const QWidget& control) {
  std::string caption = CleanCaption(ReadCaptionProperty(control));
  // The colon is tested after cleaning and only one is dropped: "&Name:" gives "Name", while
  // "Name::" would keep a colon.
  if (!caption.empty() && caption.back() == ':') caption.pop_back();
  return caption;
}

// The nearest ancestor below the window, or the window, with a caption.
const QWidget* FindCaptionedParent(const QWidget& control) {
  if (control.isWindow()) return nullptr;
  for (const QWidget* parent = control.parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
    // Tested before the window check, so that the window itself can be the answer. The search ends
    // there: a dialog's owner is never taken for an ancestor of the dialog's controls.
    if (!ReadCaptionProperty(*parent).empty()) return parent;
    if (parent->isWindow()) break;
  }
  return nullptr;
}

// The cleaned captions from the window down to the control, joined by " > ";
// ancestors without a caption are left out.
std::string BuildCategoryPath(const QWidget& control) {
  std::string path;
  for (const QWidget* widget = &control; widget != nullptr; widget = widget->parentWidget()) {
    const std::string caption = CleanCaption(ReadCaptionProperty(*widget));
    // Walking upwards, each caption goes in front. From the group box "Colours" the path grows as
    // "Colours", "Display > Colours", "Options > Display > Colours".
    if (!caption.empty()) path = path.empty() ? caption : caption + " > " + path;
    if (widget->isWindow()) break;
  }
  return path;
}

std::string ToUtf8(const QString& text) { return text.toStdString(); }

}  // namespace

bool IsTabPage(const QWidget& widget) { return OwningTabWidget(widget) != nullptr; }

// Asking for visibility relative to the direct parent reads only the widget's own state, so a
// check box in a window not yet shown, or inside a hidden panel, is not hidden here. The inactive
// pages of a tab widget are, since the stack hides them itself.
bool IsHiddenOnPurpose(const QWidget& widget) {
  const QWidget* const parent = widget.parentWidget();
  return parent != nullptr && !widget.isWindow() ? !widget.isVisibleTo(parent) : widget.isHidden();
}

std::string ReadCaptionProperty(const QWidget& control) {
  if (control.isWindow()) return ToUtf8(control.windowTitle());
  // Comes before the class tests because a page can be of any widget class: a group box used as a
  // page answers with its tab text, not its title.
  if (const QTabWidget* tabs = OwningTabWidget(control))
    return ToUtf8(tabs->tabText(tabs->indexOf(const_cast<QWidget*>(&control))));
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return ToUtf8(button->text());
  if (const auto* label = qobject_cast<const QLabel*>(&control)) return ToUtf8(label->text());
  if (const auto* box = qobject_cast<const QGroupBox*>(&control)) return ToUtf8(box->title());
  if (const auto* panel = dynamic_cast<const TQelPanel*>(&control)) return ToUtf8(panel->Caption());
  if (const auto* panel = dynamic_cast<const TQelRoundablePanel*>(&control)) return ToUtf8(panel->Caption());
  if (const auto* entry = dynamic_cast<const TNavigationPanel*>(&control)) return ToUtf8(entry->Caption());
  return {};
}

// --- TActionItem ------------------------------------------------------------------

TActionItem::TActionItem(QAction& action) : fAction(&action) {}

// GetChecked reads the action and not fChecked, so an action that is not checkable stays
// unchecked. setChecked emits toggled but not triggered: ticking does not run a command connected
// to triggered.
void TActionItem::SetChecked(bool value) {
  fChecked = value;
  if (fAction) fAction->setChecked(value);
}

bool TActionItem::GetChecked() const { return fAction && fAction->isChecked(); }

void TActionItem::Execute() {
  if (fAction) fAction->trigger();
}

// The handler may change visibility, enabled state or text, so this has to run before the getters
// are read for a listing.
void TActionItem::Update() {
  if (fAction) RunActionUpdate(*fAction);
}

bool TActionItem::GetEnabled() const { return fAction && fAction->isEnabled(); }

bool TActionItem::GetVisible() const { return fAction && fAction->isVisible(); }

std::string TActionItem::GetCategory() const {
  if (!fAction) return {};
  return CleanCaption(ToUtf8(fAction->property(kActionCategoryProperty).toString()));
}

std::string TActionItem::GetCaption() const {
  if (!fAction) return {};
  std::string caption = CleanCaption(ToUtf8(fAction->text()));
  // Added after cleaning, which makes the shortcut searchable: "&Open..." with Ctrl+O becomes
  // "Open (Ctrl+O)" and matches the query "ctrl+o". NativeText spells the keys as the platform
  // does.
  if (const QKeySequence shortcut = fAction->shortcut(); !shortcut.isEmpty())
    caption += " (" + ToUtf8(shortcut.toString(QKeySequence::NativeText)) + ")";
  return caption;
}

// For an action without a tooltip of its own, Qt derives one from the action's text, so the hint
// is then not empty.
std::string TActionItem::GetHint() const { return fAction ? ToUtf8(fAction->toolTip()) : std::string(); }

QKeySequence TActionItem::GetShortCut() const { return fAction ? fAction->shortcut() : QKeySequence(); }

QIcon TActionItem::GetImage(TImageKind /*kind*/, int /*size*/) const { return fAction ? fAction->icon() : QIcon(); }

// --- TControlItem -----------------------------------------------------------------

TControlItem::TControlItem(QWidget& control, TExecuteItemProcedure proc) : fControl(&control), fProc(std::move(proc)) {}

// The control must still exist here, as it is dereferenced without a test. The category starts at
// the parent, so the entry's own caption is not repeated in it; without a captioned ancestor it
// stays empty.
void TControlItem::AfterConstruction() {
  TBaseActionSearcherItem::AfterConstruction();
  if (!IsSupported(*fControl)) throw sys::ENotImplemented("Unsupported TControl type given.");
  fCaption = ControlCaptionText(*fControl);
  if (const QWidget* parent = FindCaptionedParent(*fControl)) fCategory = BuildCategoryPath(*parent);
}

bool TControlItem::IsSupported(const QWidget& control) {
  if (qobject_cast<const QCheckBox*>(&control) != nullptr || qobject_cast<const QRadioButton*>(&control) != nullptr)
    return true;
  if (IsTabPage(control)) return true;
  const auto* const label = qobject_cast<const QLabel*>(&control);
  return label != nullptr && label->buddy() != nullptr;
}

std::string TControlItem::GetHint() const { return fControl ? ToUtf8(fControl->toolTip()) : std::string(); }

bool TControlItem::GetVisible() const {
  if (!fControl) return false;
  return IsTabPage(*fControl) || !IsHiddenOnPurpose(*fControl);
}

// Does nothing without a procedure or once the control is gone. A label whose buddy was cleared
// after registration hands over null, so the procedure has to accept null.
void TControlItem::Execute() {
  if (!fProc || !fControl) return;
  if (const auto* label = qobject_cast<const QLabel*>(fControl.data()))
    fProc(label->buddy());
  else
    fProc(fControl.data());
}

}  // namespace qel
