#pragma once
// The left half of the bulk rename window: the list of renaming rules
// ("A&vailable Rules"), in which rules are switched on and off, chosen for
// editing, reordered and deleted, and the group "Con&figuration", whose
// controls describe one rule. Typing into an empty configuration makes a
// rule; changing the controls changes the edited rule.
//
// The rules are values (TRenamingConfiguration) held by the list's nodes, so
// their order is the nodes' order and a move in the list never removes and
// re-adds a rule; a preview takes copies of them. GUI thread only.

#include <functional>
#include <memory>

#include <QtWidgets/QWidget>

#include "product/RenamingSettings.h"
#include "ui/views/VirtualTree.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace qel {

class TQelStringListView;
class TRegExEdit;

class TRenameRuleEditor : public QWidget {
 public:
  explicit TRenameRuleEditor(QWidget* pParent = nullptr);

  // The rules in the order in which they apply, Active flags included.
  [[nodiscard]] TRenamingConfigurations Rules() const;
  // Replaces the rules; nothing is edited afterwards.
  void SetRules(const TRenamingConfigurations& pRules);
  [[nodiscard]] bool HasActiveRule() const;
  // The first card and rule type, the search text focused.
  void ShowFirstCard();

  // Any change of the rules: added, removed, moved, edited, switched.
  std::function<void()> OnRulesChanged;

  [[nodiscard]] TQelStringListView& RuleList() const noexcept { return *fRuleList; }
  [[nodiscard]] QComboBox& RuleType() const noexcept { return *fRuleType; }
  [[nodiscard]] TRegExEdit& EditSearchFor() const noexcept { return *fEditSearchFor; }
  [[nodiscard]] QLineEdit& EditReplaceWith() const noexcept { return *fEditReplaceWith; }
  [[nodiscard]] QCheckBox& UseRegExReplace() const noexcept { return *fUseRegExReplace; }
  [[nodiscard]] QLineEdit& EditInsert() const noexcept { return *fEditInsert; }
  [[nodiscard]] QRadioButton& InsertAtPosition() const noexcept { return *fInsertAtPosition; }
  [[nodiscard]] QSpinBox& InsertPosition() const noexcept { return *fInsertPosition; }
  [[nodiscard]] QCheckBox& InsertFromRight() const noexcept { return *fInsertFromRight; }
  [[nodiscard]] QSpinBox& StartValue() const noexcept { return *fStartValue; }
  [[nodiscard]] QCheckBox& PadToLength() const noexcept { return *fPadToLength; }
  [[nodiscard]] QSpinBox& PadLength() const noexcept { return *fPadLength; }
  [[nodiscard]] QRadioButton& SerializeSuffix() const noexcept { return *fSerializeSuffix; }
  [[nodiscard]] TRegExEdit& EditDeleteText() const noexcept { return *fEditDeleteText; }
  [[nodiscard]] QRadioButton& DeletePositionOption() const noexcept { return *fDeletePositionOption; }
  [[nodiscard]] QSpinBox& DeletePosition() const noexcept { return *fDeletePosition; }
  [[nodiscard]] QSpinBox& DeleteLength() const noexcept { return *fDeleteLength; }
  [[nodiscard]] QRadioButton& ToLowercase() const noexcept { return *fToLowercase; }
  [[nodiscard]] QRadioButton& FirstLetterUppercase() const noexcept { return *fFirstLetterUppercase; }
  [[nodiscard]] QRadioButton& ScopeFullName() const noexcept { return *fScopeFullName; }
  [[nodiscard]] QRadioButton& ScopeExtensionOnly() const noexcept { return *fScopeExtensionOnly; }
  [[nodiscard]] QLabel& SearchLabel() const noexcept { return *fSearchLabel; }
  [[nodiscard]] QAction& AddRuleAction(TRenamingType pType) const;
  [[nodiscard]] QAction& AddRuleMenuAction() const noexcept { return *fAddRule; }
  [[nodiscard]] QAction& DeleteRuleAction() const noexcept { return *fDeleteRule; }
  [[nodiscard]] QAction& MoveUpAction() const noexcept { return *fMoveUp; }
  [[nodiscard]] QAction& MoveDownAction() const noexcept { return *fMoveDown; }
  // The save and load entries of the list's menu; the window connects them.
  [[nodiscard]] QAction& SaveRulesAction() const noexcept { return *fSaveRules; }
  [[nodiscard]] QAction& LoadRulesAction() const noexcept { return *fLoadRules; }
  // The node of the rule in the editor; nullptr when none is edited.
  [[nodiscard]] PVirtualNode EditedNode() const noexcept { return fEdited; }

  // The rule the controls describe, active.
  [[nodiscard]] TRenamingConfiguration RuleFromEditor() const;
  // Shows the rule in the controls; no control change counts as input.
  void LoadRuleIntoEditor(const TRenamingConfiguration& pRule);
  // The controls' defaults; nothing edited.
  void ResetEditor();
  // A new rule of the type from the card's defaults, appended and edited.
  void AddRule(TRenamingType pType);
  // The menu of the five rule types, below the list's add button.
  void ShowAddMenu();
  // The selected rules go; the editor is reset when the edited one went.
  void DeleteSelectedRules();

 private:
  void BuildRuleList();
  QWidget* BuildConfiguration();
  QWidget* BuildReplaceCard();
  QWidget* BuildInsertCard();
  QWidget* BuildSerializeCard();
  QWidget* BuildDeleteCard();
  QWidget* BuildCaseCard();
  QWidget* BuildScopeButtons();
  void ConnectInput();
  // What every control change runs: the edited rule follows, or a rule is made.
  void UserInputChanged();
  // The card of the chosen type; the edited rule becomes one of that type in its place.
  void RuleTypeChanged(int pIndex);
  void RegExReplaceToggled(bool pOn);
  void RegExDeleteToggled(bool pOn);
  PVirtualNode AppendRule(const TRenamingConfiguration& pRule);
  void SetEdited(PVirtualNode pNode);
  void NodeSelected();
  void NotifyChanged();
  [[nodiscard]] TRenamingScope Scope() const;
  [[nodiscard]] static TRenamingConfiguration& RuleOf(PVirtualNode pNode);

  TQelStringListView* fRuleList = nullptr;
  QGroupBox* fConfiguration = nullptr;
  QComboBox* fRuleType = nullptr;
  QStackedWidget* fCards = nullptr;
  QLabel* fSearchLabel = nullptr;
  TRegExEdit* fEditSearchFor = nullptr;
  QLineEdit* fEditReplaceWith = nullptr;
  QCheckBox* fUseRegExReplace = nullptr;
  QLineEdit* fEditInsert = nullptr;
  QRadioButton* fInsertPrefix = nullptr;
  QRadioButton* fInsertSuffix = nullptr;
  QRadioButton* fInsertAtPosition = nullptr;
  QSpinBox* fInsertPosition = nullptr;
  QCheckBox* fInsertFromRight = nullptr;
  QSpinBox* fStartValue = nullptr;
  QRadioButton* fSerializePrefix = nullptr;
  QRadioButton* fSerializeSuffix = nullptr;
  QRadioButton* fSerializeAtPosition = nullptr;
  QSpinBox* fSerializePosition = nullptr;
  QCheckBox* fSerializeFromRight = nullptr;
  QCheckBox* fPadToLength = nullptr;
  QSpinBox* fPadLength = nullptr;
  QRadioButton* fDeleteTextOption = nullptr;
  QRadioButton* fDeletePositionOption = nullptr;
  TRegExEdit* fEditDeleteText = nullptr;
  QSpinBox* fDeletePosition = nullptr;
  QSpinBox* fDeleteLength = nullptr;
  QCheckBox* fDeleteFromRight = nullptr;
  QCheckBox* fUseRegExDelete = nullptr;
  QRadioButton* fToUppercase = nullptr;
  QRadioButton* fToLowercase = nullptr;
  QRadioButton* fFirstLetterUppercase = nullptr;
  QRadioButton* fScopeNameOnly = nullptr;
  QRadioButton* fScopeFullName = nullptr;
  QRadioButton* fScopeExtensionOnly = nullptr;
  QMenu* fAddMenu = nullptr;
  QMenu* fPopupMenu = nullptr;
  QAction* fAddActions[5] = {};
  QAction* fAddRule = nullptr;
  QAction* fDeleteRule = nullptr;
  QAction* fMoveUp = nullptr;
  QAction* fMoveDown = nullptr;
  QAction* fSaveRules = nullptr;
  QAction* fLoadRules = nullptr;
  PVirtualNode fEdited = nullptr;
  // Raised while the controls are set by the program, not by the user.
  int fLoading = 0;
};

}  // namespace qel
