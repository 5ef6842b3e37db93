// The search box's saved searches: the current settings as one, the star
// button of the query field, the ribbon's gallery, saving with its name
// questions, and loading one back.
#include <memory>
#include <string>

#include <QtGui/QAction>

#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "filters/PatternMatchingEx.h"
#include "product/FileMatchOptions.h"
#include "ui/filters/SavedSearchesDialog.h"
#include "ui/kit/CustomStyleDropdownButton.h"
#include "ui/kit/ExecuteLater.h"
#include "ui/kit/InputQuery.h"
#include "ui/kit/IntervalPickerPopup.h"
#include "ui/kit/Resources.h"
#include "ui/kit/ResourcesIndices.h"
#include "ui/kit/RibbonCollectionAction.h"
#include "ui/searchbox/SearchBoxPresenter.h"

namespace qel {

namespace {

// A title shown as a caption: an ampersand is a letter, not a mnemonic mark.
QString SavedSearchCaption(const std::string& pTitle) {
  // "R&D" becomes "R&&D", which Qt draws as "R&D" with no underlined letter. The doubled form is
  // for display, so a lookup must use the plain title.
  return QString::fromStdString(pTitle).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// Builds a fresh, untitled settings object from the live fields and options on each call. The star
// compares it with the saved list, and SaveSearch gives this same object a title and stores it, so
// a setting left out here is missing from both.
tolvane::TFileMatchOptionsPtr TSearchBoxPresenter::GetCurrentSearchSettings() const {
  const auto settings = New<tolvane::TXQTFileMatchOptions>();
  if (const auto& filters = fOptions->GetFilterOptions()) settings->AssignFilterOptions(*filters);
  settings->SetSearchPattern(FieldText(fSearchCombobox));
  settings->SetTraverseContainerFiles(fOptions->GetTraverseContainerFiles());
  // Text left in a hidden content field does not count as part of the search.
  if (fOptions->GetShowContentField()) settings->SetContentPattern(FieldText(fContentField));
  const auto groups = std::make_shared<tolvane::TFileGroupList>();
  // File groups are read only while the gallery itself is checked, and entries with a tag of 0 or
  // less are skipped. With the gallery off an empty list is set, not a null one. A group is
  // recorded by its displayed text, which LoadSavedSearch compares again.
  if (IsGalleryChecked(fActions.FilegroupsCollectionAction))
    for (const QAction* item : GalleryItems(fActions.FilegroupsCollectionAction))
      if (GalleryItemTag(*item) > 0 && item->isChecked()) groups->Items().push_back(item->text().toStdString());
  settings->SetFileGroups(groups);
  return settings;
}

void TSearchBoxPresenter::UpdateBookmarkState() {
  if (!fSearchCombobox) return;
  const auto list = fOptions->GetCustomSearchOptionsList();
  fSearchCombobox->BookmarkButton().SetIsBookmark(list && list->Contains(*GetCurrentSearchSettings()));
}

void TSearchBoxPresenter::UpdateSavedSearches() {
  if (fSearchCombobox == nullptr) return;
  // The rebuild clears the gallery, and a save can be started by an item of that same gallery.
  // Putting it off keeps the items in place until that item's triggered handler has returned.
  ExecuteLater(fSearchCombobox, WhileAlive([this] { BuildSavedSearchesGallery(); }));
}

// Rebuilds the gallery from nothing: one item per saved search in list order, then the two fixed
// commands. One saved search therefore gives three items, and a missing list still leaves the two
// commands.
void TSearchBoxPresenter::BuildSavedSearchesGallery() {
  auto* const gallery = dynamic_cast<TQelRibbonCollectionAction*>(fActions.SavedSearchesCollectionAction);
  if (gallery == nullptr) return;
  gallery->ClearItems();
  TVirtualImageList& images = QelResources().GetVirtualImageList(fControls.MainForm);
  const QString searches = QString::fromStdString(Translate("Saved searches"));
  const QString options = QString::fromStdString(Translate("Options"));
  if (const auto list = fOptions->GetCustomSearchOptionsList()) {
    for (const tolvane::TFileMatchOptionsPtr& saved : *list) {
      QAction& item = gallery->AddItem(SavedSearchCaption(saved->GetTitle()), searches);
      item.setCheckable(false);
      item.setObjectName(QStringLiteral("SavedSearchItem"));
      item.setIcon(images.GetIcon(ImageIndex::Favorites));
      // The plain title is the key LoadSavedSearch looks up; the caption would fail for titles
      // whose ampersands were doubled.
      item.setData(QString::fromStdString(saved->GetTitle()));
      item.setToolTip(QString::fromStdString(saved->GetSummaryText(false)).trimmed());
      // The item is also the context of the connection, so Qt drops the connection when the item
      // is destroyed and the captured reference is not used after that.
      QObject::connect(&item, &QAction::triggered, &item, WhileAlive([this, &item] { LoadSavedSearch(item); }));
    }
  }
  QAction& save = gallery->AddItem(QString::fromStdString(Translate("&Save current search")), options);
  save.setCheckable(false);
  save.setObjectName(QStringLiteral("SaveCurrentSearchItem"));
  save.setIcon(images.GetIcon(ImageIndex::NewTemplate));
  save.setToolTip(QString::fromStdString(Translate("Save the current search settings.")));
  QObject::connect(&save, &QAction::triggered, &save, WhileAlive([this] {
                     (void)SaveSearch(false);
                     UpdateBookmarkState();
                   }));
  QAction& manage = gallery->AddItem(QString::fromStdString(Translate("&Manage saved searches")), options);
  manage.setCheckable(false);
  manage.setObjectName(QStringLiteral("ManageSavedSearchesItem"));
  manage.setIcon(images.GetIcon(ImageIndex::ManageTemplates));
  manage.setToolTip(QString::fromStdString(Translate("Delete or sort saved searches.")));
  QObject::connect(&manage, &QAction::triggered, &manage, WhileAlive([this] { ShowSavedSearchesDialog(); }));
}

void TSearchBoxPresenter::ShowSavedSearchesDialog() {
  if (IsTerminating()) return;
  // Created on first use and kept for later calls; changes made in it reach the gallery through
  // the callback.
  if (!fSavedSearchesDialog)
    fSavedSearchesDialog =
        new TSavedSearchesForm(fOptions, WhileAlive([this] { UpdateSavedSearches(); }), fControls.MainForm);
  fSavedSearchesDialog->exec();
  // The current search may have been deleted in the dialog, so the star is worked out again once
  // it closes.
  UpdateBookmarkState();
}

// Returns true only when the list was changed; a cancel, a blank or unchanged name and a refused
// conflict give false. The star is not refreshed here, so a caller has to do that itself.
bool TSearchBoxPresenter::SaveSearch(const bool pFromBookmark) {
  const auto list = fOptions->GetCustomSearchOptionsList();
  if (!list) return false;
  const tolvane::TFileMatchOptionsPtr settings = GetCurrentSearchSettings();
  TPasswordQuerySettings query;
  query.Value = Translate("My Search");
  query.Caption = Translate("Add favorit");
  query.Prompt = Translate("Save current search settings as:");
  query.PasswordChar = 0;
  // Settings saved already are renamed.
  std::string existing;
  // The match is made on the settings, not on a title. A hit turns the whole call into a rename of
  // that entry.
  const bool renaming = list->FindTitle(*settings, existing);
  if (renaming) {
    query.Prompt = Translate("Rename saved search settings to:");
    query.Value = existing;
    query.Caption = Translate("Edit favorit");
  }
  // The anchor is the star's lower right corner, or the middle of the filter panel's top edge: a
  // panel 400 wide gives (200, 0) before mapping to the screen.
  if (pFromBookmark) {
    const QWidget& star = fSearchCombobox->BookmarkButton();
    query.DialogPosition = star.mapToGlobal(QPoint(star.width(), star.height()));
    query.Align = TAlignment::taRightJustify;
  } else if (fFilterPanel) {
    query.DialogPosition = fFilterPanel->mapToGlobal(QPoint(fFilterPanel->width() / 2, 0));
    query.Align = TAlignment::taCenter;
  }
  const bool asked = fSavedSearchPrompts.AskName ? fSavedSearchPrompts.AskName(query) : TInputQuery::Password(query);
  if (!asked) return false;
  // Trimming serves the blank test alone, so a name with outer spaces is stored with them.
  const std::string name = query.Value;
  // A blank title could not be told apart in the gallery: taken as a cancel.
  if (QString::fromStdString(name).trimmed().isEmpty() || name == existing) return false;
  settings->SetTitle(name);
  tolvane::TFileMatchOptionsPtr taken;
  // A rename that only changes the letters' case meets its own title: no conflict.
  if (list->TryGetByTitle(name, taken) && !(renaming && taken->GetTitle() == existing)) {
    const int answer = fSavedSearchPrompts.NameExists ? fSavedSearchPrompts.NameExists(name, !renaming)
                                                      : TSavedSearchesForm::ShowNameExistsDialog(name, !renaming);
    // Replacing drops the old entry and adds the new one, so its place in the list changes too. In
    // a rename this answer falls through to false and nothing is touched.
    if (answer == kNameExistsReplace && !renaming) {
      list->RemoveByTitle(name);
      list->AddAndSave(settings);
      UpdateSavedSearches();
      return true;
    }
    // Starts over with a new question, so the proposed name is again the default or the existing
    // title, not the one just refused.
    if (answer == kNameExistsChangeName) return SaveSearch(pFromBookmark);
    return false;
  }
  // The old entry goes first: when only the letters' case differs both titles match, and a removal
  // after the add could hit the new entry.
  if (renaming) list->RemoveByTitle(existing);
  list->AddAndSave(settings);
  UpdateSavedSearches();
  return true;
}

void TSearchBoxPresenter::LoadSavedSearch(const QAction& pAction) {
  const auto list = fOptions->GetCustomSearchOptionsList();
  tolvane::TFileMatchOptionsPtr saved;
  const auto& filters = fOptions->GetFilterOptions();
  if (list && filters && list->TryGetByTitle(pAction.data().toString().toStdString(), saved)) {
    // The field is switched on when needed but not off: an empty saved pattern leaves a shown
    // field visible and merely clears its text below.
    if (!saved->GetContentPattern().empty()) fOptions->SetShowContentField(true);
    // The user's own exclude patterns stay in the list, switched off.
    TPatternArray ownPatterns;
    // Must run before AssignFilterOptions, which puts the saved search's patterns in place of
    // these. A TPatternList is cloned first, so the switching off below works on the clone's
    // patterns.
    if (const auto current = filters->GetExcludePatterns()) {
      const auto copyable = std::dynamic_pointer_cast<TPatternList>(current);
      ownPatterns = copyable ? copyable->Clone()->GetPatterns() : current->GetPatterns();
    }
    filters->AssignFilterOptions(*saved);
    if (const auto loaded = filters->GetExcludePatterns()) {
      for (const auto& pattern : ownPatterns) {
        // With own patterns *.tmp and *.bak and a saved *.tmp, the saved *.tmp stays as loaded and
        // *.bak is added inactive.
        pattern->SetActive(false);
        std::shared_ptr<IPattern> same;
        if (!loaded->TryGetValue(*pattern, same)) loaded->Add(pattern);
      }
    }
    fSearchCombobox->SetText(QString::fromStdString(saved->GetSearchPattern()));
    fSearchCombobox->EditField().end(false);
    fOptions->SetTraverseContainerFiles(saved->GetTraverseContainerFiles());
    fContentField->SetText(QString::fromStdString(saved->GetContentPattern()));
    fContentField->setVisible(fOptions->GetShowContentField());

    const std::vector<QAction*> items = GalleryItems(fActions.FilegroupsCollectionAction);
    // Everything is unchecked first, so a type chosen before the load cannot linger beside the
    // saved ones.
    for (QAction* item : items) item->setChecked(false);
    if (const auto groups = saved->GetFileGroups()) {
      for (const std::string& group : groups->Items()) {
        bool known = false;
        for (QAction* item : items)
          if (GalleryItemTag(*item) > 0 && item->text().toStdString() == group) {
            item->setChecked(true);
            known = true;
          }
        // Stored data may name a group that no longer exists: it is left out.
        if (!known) TDebug::DebugLog("Saved search \"" + saved->GetTitle() + "\": unknown file type \"" + group + "\"");
      }
    }
    // Kept in step with the items, because GetCurrentSearchSettings ignores them while the gallery
    // is unchecked.
    if (fActions.FilegroupsCollectionAction != nullptr) fActions.FilegroupsCollectionAction->setChecked(AnyFileTypeChecked());
    // The popups read the live filters, which hold the saved dates since the assignment above.
    for (const TDateKind kind : {TDateKind::Created, TDateKind::Accessed, TDateKind::Modified}) {
      if (TQelIntervalPickerPopup* const popup = DatePopupOf(kind)) {
        switch (kind) {
          case TDateKind::Created: popup->SetTimespan(filters->GetDateCreatedFilter()); break;
          case TDateKind::Accessed: popup->SetTimespan(filters->GetDateAccessedFilter()); break;
          case TDateKind::Modified: popup->SetTimespan(filters->GetDateModifiedFilter()); break;
        }
      }
    }
    fSearchCombobox->BookmarkButton().SetIsBookmark(true);
  }
  // Runs even when the title was not found; the search then uses the fields as they stand.
  GuardedStart([this] { StartSearchNow(); });
}

}  // namespace qel
