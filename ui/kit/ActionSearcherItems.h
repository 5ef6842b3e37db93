#pragma once
// The entries of the command search: every command or option a user can find
// by typing part of its name is one entry behind IActionSearcherItem. Entries
// exist for actions (TActionItem) and for the check boxes, radio buttons, tab
// pages and labels with a buddy of a window (TControlItem); a derived searcher
// may add entries of its own class (TBaseActionSearcherItem). TCategoryItem is
// the heading the results list shows above one category. Main thread only.

#include <functional>
#include <string>

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtGui/QKeySequence>

#include "core/Core.h"
#include "filters/ExpressionInterfaces.h"
#include "model/ImageProvider.h"

class QAction;
class QWidget;

namespace qel {

// The dynamic property of an action that holds its category text.
inline constexpr const char* kActionCategoryProperty = "category";

class IActionSearcherItem : public virtual IInterface {
 public:
  // Runs the entry's command.
  virtual void Execute() = 0;
  // Refreshes enabled, checked and visible state before the entry is listed.
  virtual void Update() = 0;
  // The user ticked (or cleared) the entry.
  virtual void SetChecked(bool value) = 0;
  // Disabled entries are listed greyed.
  [[nodiscard]] virtual bool GetEnabled() const = 0;
  // Only visible entries are listed at all.
  [[nodiscard]] virtual bool GetVisible() const = 0;
  [[nodiscard]] virtual std::string GetCategory() const = 0;
  // Shown and searched.
  [[nodiscard]] virtual std::string GetCaption() const = 0;
  // Searched only when the captions and categories find fewer than three entries.
  [[nodiscard]] virtual std::string GetHint() const = 0;
  // Empty for none.
  [[nodiscard]] virtual QKeySequence GetShortCut() const = 0;
  [[nodiscard]] virtual bool GetChecked() const = 0;
  // The entry's group starts expanded in the results list.
  [[nodiscard]] virtual bool IsExpandedByDefault() const = 0;
};

// The picture of an entry in the results list, for a longest edge of size
// pixels; a null icon for none. Entries without it show the options gear.
class IActionImageProvider : public virtual IInterface {
 public:
  [[nodiscard]] virtual QIcon GetImage(TImageKind kind, int size) const = 0;
};

// The checked state is the entry's own until a derived class ties it to
// something else.
class TBaseActionSearcherItem : public TInterfacedObject, public virtual IActionSearcherItem {
 public:
  void SetChecked(bool value) override { fChecked = value; }
  [[nodiscard]] bool GetChecked() const override { return fChecked; }
  [[nodiscard]] bool IsExpandedByDefault() const override { return true; }

 protected:
  bool fChecked = false;
};

// One action. The action is not owned; an entry whose action is gone is
// invisible, disabled and does nothing.
class TActionItem : public TBaseActionSearcherItem, public virtual IActionImageProvider {
 public:
  explicit TActionItem(QAction& action);

  // Stores the state, then checks or clears the action.
  void SetChecked(bool value) override;
  [[nodiscard]] bool GetChecked() const override;
  // Triggers the action.
  void Execute() override;
  // Runs the action's update handler.
  void Update() override;
  [[nodiscard]] bool GetEnabled() const override;
  [[nodiscard]] bool GetVisible() const override;
  // The action's category property, cleaned like a caption.
  [[nodiscard]] std::string GetCategory() const override;
  // The cleaned caption, followed by " (<shortcut>)" when it has one.
  [[nodiscard]] std::string GetCaption() const override;
  // The action's tooltip as it is.
  [[nodiscard]] std::string GetHint() const override;
  [[nodiscard]] QKeySequence GetShortCut() const override;
  // The action's icon; kind and size make no difference.
  [[nodiscard]] QIcon GetImage(TImageKind kind, int size) const override;

 private:
  QPointer<QAction> fAction;
};

// What running a control entry does with the control it names (the buddy of a
// label, else the control; null when the control is gone).
using TExecuteItemProcedure = std::function<void(QWidget* control)>;

// A check box, radio button, tab page or label with a buddy of a window.
// Caption and category are fixed when the entry is made (AfterConstruction):
// the control's cleaned caption without one trailing ":", and the cleaned
// captions of its captioned ancestors up to its window, joined by " > ".
class TControlItem : public TBaseActionSearcherItem {
 public:
  TControlItem(QWidget& control, TExecuteItemProcedure proc);

  // Raises sys::ENotImplemented for a control IsSupported rejects.
  void AfterConstruction() override;

  [[nodiscard]] static bool IsSupported(const QWidget& control);

  [[nodiscard]] std::string GetCaption() const override { return fCaption; }
  [[nodiscard]] std::string GetCategory() const override { return fCategory; }
  // The control's tooltip.
  [[nodiscard]] std::string GetHint() const override;
  [[nodiscard]] bool GetEnabled() const override { return true; }
  // Tab pages always count as visible (only one page of a tab control is
  // shown at a time); other controls unless hidden.
  [[nodiscard]] bool GetVisible() const override;
  [[nodiscard]] QKeySequence GetShortCut() const override { return {}; }
  void Update() override {}
  // Hands the label's buddy, else the control, to the procedure.
  void Execute() override;

 private:
  QPointer<QWidget> fControl;
  TExecuteItemProcedure fProc;
  std::string fCaption;
  std::string fCategory;
};

// A heading of the results list.
class TCategoryItem : public TInterfacedObject, public virtual IHasStringRepresentation {
 public:
  explicit TCategoryItem(std::string category) : fCategory(std::move(category)) {}

  [[nodiscard]] std::string ToString() const override { return fCategory; }
  [[nodiscard]] std::string ToCanonicalString() const override { return fCategory; }

 private:
  std::string fCategory;
};

// --- what the form walk and the entries read of a control ---

// A page of a tab widget.
[[nodiscard]] bool IsTabPage(const QWidget& widget);
// The widget was hidden on purpose (not merely inside a window that is not
// shown yet): Qt's counterpart of a control whose Visible is off.
[[nodiscard]] bool IsHiddenOnPurpose(const QWidget& widget);
// The caption a user sees on the control, as written ("&" marks included):
// a button's or label's text, a tab page's tab text, a group box's title, a
// panel's or navigation entry's caption, a window's title; empty for controls
// without one.
[[nodiscard]] std::string ReadCaptionProperty(const QWidget& control);

}  // namespace qel
