#pragma once
// The presenter of the details pane: told the current result item by the
// presenter manager, it hands the item to the pane with the metadata
// columns of its kind of file, decides before each preview whether the item
// is shown by its web address, as a thumbnail or by its preview handler,
// and highlights the content-search terms of the current search in the
// preview, or shows a snippet around a hit when the preview cannot.
// Main thread, besides the status updates the base class delivers.

#include <functional>
#include <memory>
#include <string>
#include <vector>


#include "core/threading/CancellationToken.h"
#include "filters/ExpressionInterfaces.h"
#include "product/DiskSpaceOptionTypes.h"
#include "ui/preview/DetailsPane.h"
#include "ui/views/Presenter.h"

namespace qel {

// One content-search term.
struct TContentSearch {
  std::string SearchPhrase;
  bool WholeWord = false;
  bool CaseSensitive = false;
  bool RegEx = false;
  friend bool operator==(const TContentSearch&, const TContentSearch&) = default;
};

// The expression of the current search, or none.
using TGetExpressionMethod = std::function<TExpressionPtr()>;

// The content-search terms of the expression: its active string tests of
// the file content, in pre-order.
[[nodiscard]] std::vector<TContentSearch> GetFileContentFilterValue(const TExpressionPtr& expression);

// The columns after the base columns for an extension text ("docx", "" for
// none): audio, video, image, document or any other kind. The lists are
// searched for the text as a substring, so "mp" finds audio.
[[nodiscard]] TShellColumnIdArray MetaDataColumnsForExtension(const std::string& extension);

template <class T>
class TQelPreviewPresenter : public TDiskSpaceManagementPresenter<T> {
 public:
  TQelPreviewPresenter(TDetailsPane& previewPanel, std::shared_ptr<IPresenterManager<T>> presenterManager,
                       const TGUID& presenterID, TGetExpressionMethod onGetActiveExpression);
  ~TQelPreviewPresenter() override;

  using TDiskSpaceManagementPresenter<T>::Update;
  void Update(const std::shared_ptr<T>& pObject, TUpdateLevel pUpdateLevel) override;

  // Shows the current item anew when the mode changes.
  void SetHighlightingMode(THighlight mode);
  [[nodiscard]] THighlight GetHighlightingMode() const noexcept { return fHighLightingMode; }

  // The pane's OnLoadPreview: web address, thumbnail or handler.
  void DecidePreview(TQelFilePreview& sender, TQelFilePreviewLoadPreviewEventArgs& args);
  void HighlightSearchTerms();

 protected:
  void UpdateStatus(TUpdateLevel pUpdateLevel) override;
  [[nodiscard]] bool ShouldUpdate(const std::shared_ptr<T>& pObject, TElementOperation pOperation) const override;

 private:
  void SelectMetaDataColumns(const std::shared_ptr<T>& item);
  void PreviewLoaded(const TQelFilePreviewLoadedEventArgs& args);
  void ShowSnippet(const TContentSearch& term, const TSelectionOptions& options);

  // The pane while it lives; the presenter may go while the pane's child
  // widgets are destroyed.
  [[nodiscard]] TDetailsPane* Pane() const noexcept { return fPaneLifetime.expired() ? nullptr : fPreviewPanel; }

  TDetailsPane* const fPreviewPanel;
  const std::weak_ptr<const int> fPaneLifetime;
  THighlight fHighLightingMode = THighlight::hlNone;
  TGetExpressionMethod fOnGetActiveExpression;
  CancellationToken fCancellationToken;
  bool fHighlightOnLoad = false;
};

extern template class TQelPreviewPresenter<IHierarchicalObject>;

}  // namespace qel
