#pragma once
// The breadcrumb bar's search pane: a search box whose query becomes a
// search-results folder over the link's current folder, shown in the linked
// controls; Escape or an emptied box moves the link back to where the
// search started. A search that cannot be made is told under the box.

#include <functional>
#include <memory>
#include <string>

#include <QtCore/QString>

#include "shell/ItemIdListTypes.h"
#include "shell/controls/SearchEdit.h"
#include "shell/controls/ShellLinkMember.h"

namespace qel {

class TQelShellSearchEdit final : public TQelSearchEdit, public IShellLinkMember {
 public:
  using TOnSearchEvent = std::function<void(TQelShellSearchEdit& sender, const std::string& query,
                                            const std::string& folderPath)>;

  explicit TQelShellSearchEdit(QWidget* parent = nullptr);
  ~TQelShellSearchEdit() override;

  // The folder searched in.
  [[nodiscard]] const std::shared_ptr<IItemIdList>& CurrentFolder() const noexcept { return fSearchScope; }
  // The results folder while a search shows; nullptr otherwise.
  [[nodiscard]] const std::shared_ptr<IItemIdList>& SearchFolder() const noexcept { return fSearchFolder; }
  // Empties the box and leaves the search.
  void Clear();
  // A results folder for the query over the current folder, shown in the
  // linked controls. Reported under the box when it cannot be made.
  void Search(const std::string& query);
  // Why the last search could not be made; empty when it could.
  [[nodiscard]] const QString& LastError() const noexcept { return fLastError; }

  [[nodiscard]] static const char* Version() noexcept { return "TQelShellSearchEdit V1.0.0.1"; }

  TOnSearchEvent OnSearchFolderCreate;
  std::function<void(TQelShellSearchEdit& sender)> OnSearchFolderDestroy;

  // IShellLinkMember
  [[nodiscard]] TQelShellLink* ShellLink() const override { return fShellLink; }
  void SetShellLink(TQelShellLink* link) override;
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override;
  bool LinkedGoUp() override;

 private:
  void LeaveSearch();
  void SetTextQuietly(const QString& text);
  void ReportFailure(const QString& message);

  std::string fTextHint;
  std::shared_ptr<IItemIdList> fSearchScope;
  std::shared_ptr<IItemIdList> fSearchFolder;
  std::shared_ptr<TShellLinkMemberAdapter> fLinkAdapter;
  TQelShellLink* fShellLink = nullptr;
  QString fLastError;
  bool fQuiet = false;
};

}  // namespace qel
