/*
 * Drives the saved searches through a test window, with the two name questions answered by a
 * script instead of dialogs. Each test sets up the query and filters, saves or loads through the
 * presenter, and then checks the options list, the gallery, the star or the number of searches.
 * Saving changes the list at once but the gallery later, so tests that look at gallery entries
 * process events first. The script also records what was asked, which lets a test tell a new save
 * from a rename.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ui/kit/CustomStyleDropdownButton.h"
#include "ui/searchbox/SearchBoxGalleryTesting.h"

namespace qel {
namespace {

using TWindow = testing::TSearchBoxGalleryWindow;

// The name dialog answers from a list of names (none left: Cancel) and
// records what it was asked; the name-exists question answers as told.
struct TPromptScript {
  std::vector<std::string> Names;
  std::vector<TPasswordQuerySettings> Asked;
  // Aborting is the default, so an unexpected title conflict makes the save fail instead of
  // overwriting an entry.
  int Answer = kNameExistsAbort;
  // Gets one entry per name-exists question; an empty list proves that no conflict was reported.
  std::vector<bool> ReplaceOffered;

  // The callbacks capture this object by address, so it must stay in place as long as the
  // presenter may ask.
  TSavedSearchPrompts Prompts() {
    return {.AskName =
                [this](TPasswordQuerySettings& settings) {
                  // The copy is taken before Value is overwritten, so Asked keeps the proposed
                  // name and not the answer.
                  Asked.push_back(settings);
                  if (Names.empty()) return false;
                  settings.Value = Names.front();
                  Names.erase(Names.begin());
                  return true;
                },
            .NameExists =
                [this](const std::string&, bool offerReplace) {
                  ReplaceOffered.push_back(offerReplace);
                  return Answer;
                }};
  }
};

std::vector<std::string> SavedTitles(const tolvane::TGlobalOptions& pOptions) {
  std::vector<std::string> titles;
  for (const auto& saved : *pOptions.GetCustomSearchOptionsList()) titles.push_back(saved->GetTitle());
  return titles;
}

// Includes the two fixed commands, and returns the texts with their mnemonic ampersands.
std::vector<std::string> GalleryCaptions(const TQelRibbonCollectionAction& pGallery) {
  std::vector<std::string> captions;
  for (const QAction* item : pGallery.Items()) captions.push_back(item->text().toStdString());
  return captions;
}

// Replaces any names left over from an earlier step. The result is dropped, so a save that failed
// shows up in the checks that follow.
void SaveAs(TWindow& pWindow, TPromptScript& pScript, const std::string& pQuery, const std::string& pName) {
  pWindow.Query->SetText(QString::fromStdString(pQuery));
  pScript.Names = {pName};
  (void)pWindow.Presenter->SaveSearch(false);
}

// Saved from the star, a search lands in the options file and the gallery,
// and the star shows it saved until the query changes.
TEST(SearchBoxSavedSearchesTest, ASaveReachesTheFileTheGalleryAndTheStar) {
  TWindow w;
  TPromptScript script;
  w.Presenter->SetSavedSearchPrompts(script.Prompts());
  w.Query->SetText("name:report");
  script.Names = {"Reports"};
  // Clicking the star takes the bookmark path of SaveSearch, which is why the dialog is expected
  // right-aligned below.
  w.Query->BookmarkButton().click();
  ASSERT_EQ(script.Asked.size(), 1u);
  EXPECT_EQ(script.Asked[0].Caption, "Add favorit");
  EXPECT_EQ(script.Asked[0].Prompt, "Save current search settings as:");
  EXPECT_EQ(script.Asked[0].Value, "My Search");
  EXPECT_EQ(script.Asked[0].PasswordChar, 0);
  EXPECT_EQ(script.Asked[0].Align, TAlignment::taRightJustify);
  EXPECT_EQ(SavedTitles(*w.Options), std::vector<std::string>{"Reports"});
  EXPECT_TRUE(w.Query->BookmarkButton().IsBookmark());
  // The gallery is rebuilt later, from the event loop: one saved search and two commands make
  // three items.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return w.SavedSearches.Items().size() == 3; }));
  EXPECT_EQ(GalleryCaptions(w.SavedSearches),
            (std::vector<std::string>{"Reports", "&Save current search", "&Manage saved searches"}));

  const std::string file = w.Setting.Folder / "Settings.xml";
  // The query matches on the Type attribute and the local name, so namespace prefixes do not
  // matter. The exit status is grep's, and -x demands the whole line, so a longer pattern that
  // contains name:report would fail.
  const std::string command = "xmllint --xpath \"string(//*[@Type='TXQTFileMatchOptions']/*[local-name()='SearchPattern'])\" '" +
                              file + "' 2>/dev/null | grep -qx 'name:report'";
  EXPECT_EQ(std::system(command.c_str()), 0) << "the saved search is not in " << file;

  w.Query->SetText("name:other");
  // The new text is followed by a search before the star is checked, as the star is compared again
  // with that search.
  w.Presenter->StartSearchNow();
  EXPECT_FALSE(w.Query->BookmarkButton().IsBookmark());
}

// Saving settings that are saved already renames them: the old title is
// proposed, and entering it unchanged changes nothing.
TEST(SearchBoxSavedSearchesTest, SavingASavedSearchAgainRenamesIt) {
  TWindow w;
  TPromptScript script;
  w.Presenter->SetSavedSearchPrompts(script.Prompts());
  SaveAs(w, script, "name:report", "Reports");
  script.Names = {"Reports"};
  // An unchanged name counts as a cancel, so the result is false although the dialog was
  // confirmed.
  EXPECT_FALSE(w.Presenter->SaveSearch(false));
  EXPECT_EQ(script.Asked.back().Caption, "Edit favorit");
  EXPECT_EQ(script.Asked.back().Prompt, "Rename saved search settings to:");
  EXPECT_EQ(script.Asked.back().Value, "Reports");
  EXPECT_EQ(script.Asked.back().Align, TAlignment::taCenter);
  script.Names = {"Annual reports"};
  EXPECT_TRUE(w.Presenter->SaveSearch(false));
  EXPECT_EQ(SavedTitles(*w.Options), std::vector<std::string>{"Annual reports"});
  // Only the letters' case changed: its own title is no conflict.
  script.Names = {"annual REPORTS"};
  // The lookup finds the entry itself, since titles match without regard to case; its stored title
  // equals the old one, so no question is asked.
  EXPECT_TRUE(w.Presenter->SaveSearch(false));
  EXPECT_EQ(SavedTitles(*w.Options), std::vector<std::string>{"annual REPORTS"});
  EXPECT_TRUE(script.ReplaceOffered.empty());
}

// A title that another search holds: a new save may replace it, change its
// name or give up; a rename only the last two.
TEST(SearchBoxSavedSearchesTest, ATakenTitleOffersReplaceOnlyToANewSave) {
  // Titles and Queries are the expected list after the last save, in order and index by index.
  // Replacing Docs gives Pictures, docs because the new entry goes to the end.
  struct TCase {
    const char* Name;
    bool Renaming;
    int Answer;
    std::vector<std::string> Titles;
    std::vector<std::string> Queries;
  };
  const TCase cases[] = {
      {"replace", false, kNameExistsReplace, {"Pictures", "docs"}, {"name:pics", "name:new"}},
      {"change name", false, kNameExistsChangeName, {"Docs", "Pictures", "Second"}, {"name:docs", "name:pics", "name:new"}},
      {"abort", false, kNameExistsAbort, {"Docs", "Pictures"}, {"name:docs", "name:pics"}},
      {"rename, replace refused", true, kNameExistsReplace, {"Docs", "Pictures"}, {"name:docs", "name:pics"}},
      {"rename, change name", true, kNameExistsChangeName, {"Docs", "Second"}, {"name:docs", "name:pics"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindow w;
    TPromptScript script;
    w.Presenter->SetSavedSearchPrompts(script.Prompts());
    SaveAs(w, script, "name:docs", "Docs");
    SaveAs(w, script, "name:pics", "Pictures");
    // The query decides the path: name:pics is saved already and leads to a rename, while name:new
    // matches nothing and is a new save.
    w.Query->SetText(c.Renaming ? "name:pics" : "name:new");
    // The first name collides with Docs in another case. Second is used up only when the answer is
    // to change the name, which asks again.
    script.Names = {"docs", "Second"};
    script.Answer = c.Answer;
    (void)w.Presenter->SaveSearch(false);
    // Exactly one conflict is expected, even when the name is changed, because Second is free.
    EXPECT_EQ(script.ReplaceOffered, std::vector<bool>{!c.Renaming});
    EXPECT_EQ(SavedTitles(*w.Options), c.Titles);
    std::vector<std::string> queries;
    for (const auto& saved : *w.Options->GetCustomSearchOptionsList()) queries.push_back(saved->GetSearchPattern());
    // Titles alone would not show whether an entry kept its own search or took over another's.
    EXPECT_EQ(queries, c.Queries);
  }
}

// Loading puts the query, the filters and the file types back, keeps the
// user's own exclude patterns switched off without doubling one, keeps a
// shown content field and searches once.
TEST(SearchBoxSavedSearchesTest, LoadingRestoresTheSearchAndKeepsOwnExcludePatternsSwitchedOff) {
  TWindow w;
  ASSERT_TRUE(w.WaitForGallery());
  TPromptScript script;
  w.Presenter->SetSavedSearchPrompts(script.Prompts());
  tolvane::IXQTFilterOptions& filters = w.Filters();
  // Cleared first, so the exact pattern list expected at the end holds nothing but what this test
  // adds.
  filters.GetExcludePatterns()->Clear();
  filters.GetExcludePatterns()->AddStrings("*.tmp", TPatternType::ptyExclude);
  w.Item(1).trigger();  // Music
  filters.SetIncludeFolders(false);
  SaveAs(w, script, "name:report", "Reports");
  // The saved search names a group that is gone since: it is left out.
  tolvane::TFileMatchOptionsPtr saved;
  ASSERT_TRUE(w.Options->GetCustomSearchOptionsList()->TryGetByTitle("Reports", saved));
  // The change is made on the object the list holds, so the load below meets the unknown group.
  saved->GetFileGroups()->Items().push_back("Gone");

  w.Query->SetText("something else");
  w.Gallery.trigger();  // off
  filters.SetIncludeFolders(true);
  // *.tmp is now in both the live list and the saved search, *.bak in the live list alone, which
  // covers both branches of the merge.
  filters.GetExcludePatterns()->Clear();
  filters.GetExcludePatterns()->AddStrings("*.tmp", TPatternType::ptyExclude);
  filters.GetExcludePatterns()->AddStrings("*.bak", TPatternType::ptyExclude);
  const std::size_t before = w.SearchesAfter();

  QAction* entry = nullptr;
  // The entry is fetched anew on each pass, because a pending rebuild may clear the items seen
  // before.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] {
    entry = w.SavedSearches.Items().empty() ? nullptr : w.SavedSearches.Items().front();
    return entry != nullptr && entry->text() == "Reports";
  }));
  entry->trigger();
  EXPECT_EQ(w.Query->Text(), "name:report");
  EXPECT_FALSE(filters.GetIncludeFolders());
  EXPECT_EQ(w.ItemChecks(), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(w.Gallery.isChecked());
  std::vector<std::pair<std::string, bool>> patterns;
  for (const auto& pattern : filters.GetExcludePatterns()->GetPatterns())
    patterns.emplace_back(pattern->GetPattern(), pattern->GetActive());
  // The shared *.tmp appears once and stays active from the saved search; *.bak follows it,
  // switched off.
  EXPECT_EQ(patterns, (std::vector<std::pair<std::string, bool>>{{"*.tmp", true}, {"*.bak", false}}));
  EXPECT_TRUE(w.Options->GetShowContentField());
  // Setting the query, filters and file types one after another must not start a search for each.
  EXPECT_EQ(w.SearchesAfter(), before + 1);
}

// LoadSavedSearch reads nothing but the action's data, so a bare action with an unsaved title
// stands for a gallery entry that has outlived its search.
TEST(SearchBoxSavedSearchesTest, AnEntryWhoseSearchIsGoneLoadsNothingButSearches) {
  TWindow w;
  QAction gone;
  gone.setData(QStringLiteral("Gone"));
  w.Query->SetText("name:kept");
  const std::size_t before = w.SearchesAfter();
  w.Presenter->LoadSavedSearch(gone);
  EXPECT_EQ(w.Query->Text(), "name:kept");
  // The one additional query shows that the search starts even though the lookup failed.
  EXPECT_EQ(w.Engine->Queries.size(), before + 1);
}

}  // namespace
}  // namespace qel
