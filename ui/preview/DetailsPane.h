#pragma once
// The pane beside the result list: above, the file preview and under it a
// snippet box with the text around a content-search hit; below, in a
// scroll area, a header with the object's icon and name and one row per
// metadata column that has a value. It takes any object: a shell item, a
// result object that formats column values, or one that makes a local
// temporary copy of itself (items in archives or on remote targets).
// Main thread only; Reload may be asked from any thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/EnumTexts.h"
#include "core/files/TemporaryFiles.h"
#include "shell/ShellControlTypes.h"
#include "ui/preview/FilePreview.h"

class QGridLayout;
class QLabel;
class QScrollArea;
class QSplitter;

namespace qel {

class THighlightableRichEdit;
class TQelPathLabel;

// What the upper area shows: nothing, always the thumbnail, or the preview.
QEL_ENUM(TShowPreview, None, Thumbnail, Preview);

using TShellColumnIdArray = std::vector<TShellColumnId>;
// May replace a column's display name.
using TMetaDataDisplayName = std::function<void(const TShellColumnId& column, std::string& displayName)>;

// Whether a metadata value is a path: a Linux path or a Windows network
// path; "12/31/2024" is none.
[[nodiscard]] bool IsPathValue(const std::string& value);
// Whether the path is a mount point or the root of a share.
[[nodiscard]] bool IsDriveOrShareRoot(const std::string& path);
// The drive's columns, or the metadata columns (the nine defaults when
// none are set).
[[nodiscard]] TShellColumnIdArray DetailsPaneColumns(const std::string& currentPath, TShellColumnIdArray& metaData);

class TDetailsPane : public QWidget {
 public:
  explicit TDetailsPane(QWidget* parent = nullptr);
  ~TDetailsPane() override;

  // Ends with the pane's own destructor, before its base and its child
  // widgets go: what keeps the pane checks it, never a pointer to a pane
  // half destroyed.
  [[nodiscard]] std::weak_ptr<const int> Lifetime() const noexcept { return fLifetime; }

  // The same object again changes nothing.
  void SetCurrentObject(std::shared_ptr<IInterface> object);
  [[nodiscard]] const std::shared_ptr<IInterface>& CurrentObject() const noexcept { return fCurrentObject; }
  // The item of the path becomes the current object.
  void SetPath(const std::string& value);
  [[nodiscard]] const std::string& CurrentPath() const noexcept { return fCurrentPath; }
  // Shows the current object anew; from any thread.
  void Reload(TRefreshLevel refreshLevel);

  [[nodiscard]] TShowPreview ShowPreview() const noexcept { return fShowPreview; }
  void SetShowPreview(TShowPreview value);
  [[nodiscard]] const TShellColumnId& HeaderMetaData() const noexcept { return fHeaderMetaData; }
  void SetHeaderMetaData(const TShellColumnId& value) { fHeaderMetaData = value; }
  [[nodiscard]] const TShellColumnIdArray& MetaData() const noexcept { return fMetaData; }
  void SetMetaData(TShellColumnIdArray value) { fMetaData = std::move(value); }
  void SetOnMetaDataDisplayName(TMetaDataDisplayName handler) { fOnMetaDataDisplayName = std::move(handler); }
  [[nodiscard]] bool SupportsURLPreview() const noexcept { return fSupportsURLPreview; }
  void SetSupportsURLPreview(bool value) noexcept { fSupportsURLPreview = value; }

  // An empty snippet hides the box; otherwise it shows the snippet with the
  // expression's hits highlighted.
  void AddSnippet(const std::string& snippet, const std::string& searchExpression, const TSelectionOptions& options);

  [[nodiscard]] TQelFilePreview& Preview() const noexcept { return *fPreview; }
  [[nodiscard]] THighlightableRichEdit& Snippet() const noexcept { return *fSnippet; }
  // The header's path label, and the rows as (name, value) texts.
  [[nodiscard]] TQelPathLabel* Header() const noexcept { return fHeader.data(); }
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> Rows() const;

  TQelFilePreview::TLoadPreviewEvent OnLoadPreview;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void ShowPreviewItem(TRefreshLevel refreshLevel);
  void AddHeader(IMetaDataFormatter& formatter);
  bool AddMetaDataRow(IMetaDataFormatter& formatter, const TShellColumnId& column);
  void ClearGrid();

  std::string fCurrentPath;
  std::shared_ptr<ITemporaryFile> fTemporaryFile;
  std::shared_ptr<IInterface> fCurrentObject;
  std::shared_ptr<IItemIdList> fCurrentPreviewItemIdList;
  QWidget* fPreviewPanel = nullptr;
  TQelFilePreview* fPreview = nullptr;
  QSplitter* fSplitter = nullptr;
  THighlightableRichEdit* fSnippet = nullptr;
  QWidget* fGrid = nullptr;
  QGridLayout* fGridLayout = nullptr;
  QScrollArea* fScrollBox = nullptr;
  QPointer<TQelPathLabel> fHeader;
  TShellColumnId fHeaderMetaData;
  TShellColumnIdArray fMetaData;
  TMetaDataDisplayName fOnMetaDataDisplayName;
  TShowPreview fShowPreview = TShowPreview::Preview;
  bool fSupportsURLPreview = false;
  int fRows = 0;
  const std::shared_ptr<const int> fLifetime = std::make_shared<const int>(0);
};

}  // namespace qel
