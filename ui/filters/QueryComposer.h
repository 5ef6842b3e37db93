#pragma once
// The query composer ("Input help"): a pop-up under the search box with
// plain fields (a name text or regular expression, extensions or a file-type
// group, a creator, a modification period, a content text) that it turns
// into one line of the query language. When it hides, it writes that line
// into the search box's edit: at once into an empty edit, after asking into
// one that holds another query ("Yes, always" stops the asking), never on
// Escape or Cancel, which put the edit's old text back. Cancel also puts the
// fields back as they were when the composer showed.
//
// The owner fills the groups before every show and reacts to the hide:
//
//   auto* composer = new TQelQueryComposer(window);
//   composer->SetSyncEdit(&searchBox->EditField());
//   composer->SetOnComposerHide([](QObject&) { ... composer->ModalResult() ... });
//   composer->UpdateFileTypes(*groups);
//   composer->show();

#include <functional>
#include <map>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QString>

#include "ui/filters/FilterPopup.h"
#include "ui/filters/QueryComposerText.h"

class QLabel;
class QLineEdit;

namespace qel {

class IFileTypeGroups;
class TButtonEx;
class TQelBalloonHelpButton;
class TQelCheckBox;
class TQelCustomStyleDropdown;
class TQelPanel;
class TQelRadioButton;
class TQelRoundEdit;
class TRadioButtonGroup;

class TQelQueryComposer : public TQelFilterPopup {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;

  // The question before a filled search edit is replaced; its remembered
  // answer is kept under this key.
  static constexpr const char* kApplyQuestionId = "{66939345-9F11-4B4F-A54E-CA968DECC2DF}";
  // The answers of that question.
  static constexpr int kApplyAnswerYes = 100;
  static constexpr int kApplyAnswerAlways = 101;
  static constexpr int kApplyAnswerCancel = 102;

  explicit TQelQueryComposer(QWidget* parent = nullptr);
  ~TQelQueryComposer() override;

  // The search box's edit that receives the query; not owned.
  [[nodiscard]] QLineEdit* SyncEdit() const { return fSyncEdit; }
  void SetSyncEdit(QLineEdit* edit) { fSyncEdit = edit; }
  // Called when the composer has finished hiding.
  void SetOnComposerHide(TNotifyEvent handler) { fOnHide = std::move(handler); }
  // The search edit's text when the composer was last shown.
  [[nodiscard]] const QString& OldText() const noexcept { return fOldText; }
  // The query the last hide composed.
  [[nodiscard]] const QString& SyncText() const noexcept { return fSyncText; }
  // Whether the search edit's text now differs (in case, too) from OldText.
  [[nodiscard]] bool ValueChanged() const;
  [[nodiscard]] TQelCustomStyleDropdown& FileGroups() const noexcept { return *FileGroupsBox; }

  // Refills the group list with the groups' captions in list order; the
  // box's text stays.
  void UpdateFileTypes(const IFileTypeGroups& fileTypes);
  // The fields as they stand.
  [[nodiscard]] TQueryComposerFields Fields() const;
  [[nodiscard]] int GetEnabledTextFieldCount() const;

  void OkBtnClick();
  void ResetBtnClick();
  void CancelBtnClick();
  void FileExtensionRadioBtnClick();
  void FileGroupsRadioBtnClick();
  // Ticks the row's radio button or check box when its field got a text.
  void FieldChanged(const QObject* sender);
  // The colours of the panels; nothing while the desktop asks for high
  // contrast.
  void ApplyColorScheme();

  // The controls, children of the composer, readable by the owner after a hide.
  QLabel* QueryComposerPanel = nullptr;
  TQelBalloonHelpButton* QueryComposerHelpBtn = nullptr;
  QLabel* FileNameGroupHeaderPanel = nullptr;
  TQelRadioButton* FileNameRadioBtn = nullptr;
  TQelRoundEdit* FileNameEdit = nullptr;
  TQelCheckBox* FileNameNotCB = nullptr;
  TQelBalloonHelpButton* FileNameHelpBtn = nullptr;
  TQelRadioButton* FileNameRegExRadioBtn = nullptr;
  TQelRoundEdit* FileNameRegExEdit = nullptr;
  TQelCheckBox* FileNameNotRegExCB = nullptr;
  TQelBalloonHelpButton* FileNameRegExHelpBtn = nullptr;
  QLabel* FileExtensionGroupHeaderPanel = nullptr;
  TQelRadioButton* FileExtensionRadioBtn = nullptr;
  TQelRoundEdit* FileExtensionEdit = nullptr;
  TQelBalloonHelpButton* ExtensionHelpBtn = nullptr;
  TQelRadioButton* FileGroupsRadioBtn = nullptr;
  TQelCustomStyleDropdown* FileGroupsBox = nullptr;
  TQelBalloonHelpButton* FileGroupsHelpBtn = nullptr;
  QLabel* FileCreatorHeaderPanel = nullptr;
  TQelCheckBox* FileCreatorCheckBox = nullptr;
  TQelRoundEdit* FileCreatorEdit = nullptr;
  TQelBalloonHelpButton* FileCreatorHelpBtn = nullptr;
  QLabel* FileDateHeaderPanel = nullptr;
  TQelCheckBox* FileDateCheckBox = nullptr;
  TQelCustomStyleDropdown* FileDateCombobox = nullptr;
  TQelBalloonHelpButton* FileDateHelpBtn = nullptr;
  QLabel* FileContentGroupHeaderPanel = nullptr;
  TQelRoundEdit* FileContentEdit = nullptr;
  TQelBalloonHelpButton* FileContentHelpBtn = nullptr;
  TQelPanel* ButtonPanel = nullptr;
  TButtonEx* OkBtn = nullptr;
  TButtonEx* ResetBtn = nullptr;
  TButtonEx* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void KeyReleased(QObject& sender, const QKeyEvent& event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void LanguageChanged(const std::string& language) override;

 private:
  // One field's state when the composer showed.
  struct TOldValue {
    bool Flag = false;
    QString Text;
    bool NotChecked = false;
  };

  void CreateControls();
  void AlignFieldColumns();
  QWidget* CreateNameGroup();
  QWidget* CreateExtensionGroup();
  QWidget* CreateCreatorGroup();
  QWidget* CreateDateGroup();
  QWidget* CreateContentGroup();
  QWidget* CreateButtonPanel();
  QLabel* CreateHeader(const char* name, const char* caption);
  TQelPanel* CreateGroupPanel(const char* name);
  TQelBalloonHelpButton* CreateHelpButton(QWidget* parent, const char* name);
  void ConnectFieldChanges();
  void FillHelpTexts();
  void FillDateList();
  void TakeSnapshot();
  void ResetToOldValues();
  void FitWidthToGroups();
  void CloseBalloons(const TQelBalloonHelpButton* except = nullptr);
  // The hide's work on the search edit; the question when it holds a query.
  void ApplyToSyncEdit();
  [[nodiscard]] int AskToApply() const;
  void DoComposerHide();

  QPointer<QLineEdit> fSyncEdit;
  QString fOldText;
  QString fSyncText;
  bool fSyncTextUpdating = false;
  // Field changes tick their rows only while the composer shows.
  bool fFieldsAttached = false;
  std::map<QString, TOldValue> fOldValues;
  TNotifyEvent fOnHide;
  std::vector<TQelBalloonHelpButton*> fHelpButtonGroup;
  std::vector<TQelPanel*> fGroupPanels;
  std::vector<QLabel*> fGroupHeaders;
  TRadioButtonGroup* fFileNameRadioGroup = nullptr;
  TRadioButtonGroup* fFileExtensionRadioGroup = nullptr;
};

}  // namespace qel
