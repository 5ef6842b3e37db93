/*
 * Shows one object as a preview with an optional text snippet above a scrolling grid of its
 * properties. The setters only store the object; Reload rebuilds the preview and the grid from it,
 * and does so only while the pane is visible, so showEvent catches up on what changed before.
 * Within a reload the preview step comes first, because it settles fCurrentPath, from which the
 * columns of the grid are then chosen. Reload may be called from any thread and moves itself to
 * the main one.
 */
#include "ui/preview/DetailsPane.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumns.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/ShellErrors.h"
#include "core/paths/ShellPaths.h"
#include "shell/ItemIdList.h"
#include "shell/QelItemIdList.h"
#include "shell/controls/FolderCombo.h"
#include "shell/controls/PathLabel.h"
#include "ui/preview/HighlightableTextEdit.h"

namespace qel {
namespace {

constexpr int kPaneWidth = 240;
constexpr int kSnippetMinHeight = 40;

// True for the empty string as well.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string UpperText(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

// "D:" and "\\server" are shown as the folders they name.
std::string WithParentDelimiter(const std::string& value) {
  // The cast is needed because isalpha is undefined for negative char values, which UTF-8 bytes
  // can be.
  const bool drive = value.size() == 2 && std::isalpha(static_cast<unsigned char>(value[0])) != 0 && value[1] == ':';
  // "\\server" has no backslash after the leading two and gets one appended; "\\server\share" has
  // one and stays as it is.
  const bool server = value.starts_with("\\\\") && value.find('\\', 2) == std::string::npos;
  return drive || server ? value + "\\" : value;
}

// The ignored width hint and the minimum of 1 let the grid squeeze a long text instead of growing
// wider than the pane; the tooltip still gives it in full.
QLabel* MakeLabel(const std::string& text, Qt::Alignment alignment, QWidget* parent) {
  auto* const label = new QLabel(QString::fromStdString(text), parent);
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setContentsMargins(0, 2, 0, 2);
  label->setToolTip(label->text());
  label->setMinimumWidth(1);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

}  // namespace

// Decides whether a value gets a path label or a plain one in the grid.
bool IsPathValue(const std::string& value) { return value.starts_with("/") || value.starts_with("\\\\"); }

bool IsDriveOrShareRoot(const std::string& path) {
  if (path.empty()) return false;
  if (IsVolumeRootPath(path)) return true;
  // smb://host/share, with or without a trailing "/".
  for (const std::string_view scheme : {"smb://", "\\\\"}) {
    // The first prefix that matches decides the result; the other is not tried after it.
    if (!path.starts_with(scheme)) continue;
    std::string rest = path.substr(scheme.size());
    while (!rest.empty() && (rest.back() == '/' || rest.back() == '\\')) rest.pop_back();
    const std::size_t slash = rest.find_first_of("/\\");
    return slash != std::string::npos && slash > 0 && rest.find_first_of("/\\", slash + 1) == std::string::npos;
  }
  return false;
}

// An empty metaData is filled with the default columns in the caller's own list, which keeps them
// for later calls. For a drive or share root the list is neither used nor changed.
TShellColumnIdArray DetailsPaneColumns(const std::string& currentPath, TShellColumnIdArray& metaData) {
  if (IsDriveOrShareRoot(currentPath))
    return {TShellColumns::Name(), TShellColumns::FullCapacity(), TShellColumns::FreeSize(),
            TShellColumns::FileSystem()};
  if (metaData.empty())
    metaData = {TShellColumns::ParentFolder(), TShellColumns::Size(),        TShellColumns::ElementType(),
                TShellColumns::WriteTime(),    TShellColumns::CreateTime(),  TShellColumns::Author(),
                TShellColumns::FileDescription(), TShellColumns::Keywords(), TShellColumns::FileVersion()};
  return metaData;
}

TDetailsPane::TDetailsPane(QWidget* parent) : QWidget(parent), fHeaderMetaData(TShellColumns::Path()) {
  setObjectName(QStringLiteral("DetailsPane"));
  CreateControls();
  resize(kPaneWidth, height());
}

TDetailsPane::~TDetailsPane() = default;

void TDetailsPane::CreateControls() {
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fSplitter = new QSplitter(Qt::Vertical, this);
  fSplitter->setObjectName(QStringLiteral("DetailsSplitter"));
  layout->addWidget(fSplitter);

  fPreviewPanel = new QWidget(fSplitter);
  auto* const upper = new QVBoxLayout(fPreviewPanel);
  upper->setContentsMargins(0, 0, 0, 0);
  fPreview = new TQelFilePreview(fPreviewPanel);
  fPreview->setContentsMargins(0, 0, 0, 12);
  fPreview->SetCenterVertically(true);
  fPreview->SetUseSystemTextPreviewHandler(false);
  fPreview->SetShowIcons(true);
  // In thumbnail mode the pane decides alone and the owner's OnLoadPreview is not asked. The
  // member is looked up at each call, so an owner may set it after construction.
  fPreview->OnLoadPreview = [this](TQelFilePreview& sender, TQelFilePreviewLoadPreviewEventArgs& args) {
    if (fShowPreview == TShowPreview::Thumbnail)
      args.SetPreviewHandlerGuid(TGUID());
    else if (OnLoadPreview)
      OnLoadPreview(sender, args);
  };
  upper->addWidget(fPreview, 1);
  fSnippet = new THighlightableRichEdit(fPreviewPanel);
  fSnippet->setObjectName(QStringLiteral("DetailsSnippet"));
  fSnippet->setFrameShape(QFrame::NoFrame);
  fSnippet->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  fSnippet->setFixedHeight(kSnippetMinHeight);
  fSnippet->hide();
  upper->addWidget(fSnippet);

  fScrollBox = new QScrollArea(fSplitter);
  fScrollBox->setObjectName(QStringLiteral("DetailsScrollBox"));
  fScrollBox->setFrameShape(QFrame::NoFrame);
  // The grid follows the width of the scroll area, so the 30 to 70 split of its columns applies to
  // the visible width.
  fScrollBox->setWidgetResizable(true);
  // Made without a parent: setWidget below hands it to the scroll area, which then owns it.
  fGrid = new QWidget;
  fGrid->setObjectName(QStringLiteral("DetailsGrid"));
  fGridLayout = new QGridLayout(fGrid);
  fGridLayout->setContentsMargins(10, 10, 10, 0);
  fGridLayout->setColumnStretch(0, 30);
  fGridLayout->setColumnStretch(1, 70);
  fGridLayout->setAlignment(Qt::AlignTop);
  fScrollBox->setWidget(fGrid);
  // Stays hidden until a reload finds an object to describe.
  fScrollBox->hide();
  fSplitter->addWidget(fPreviewPanel);
  fSplitter->addWidget(fScrollBox);
  fSplitter->setStretchFactor(0, 7);
  fSplitter->setStretchFactor(1, 3);
  fPreviewPanel->setVisible(fShowPreview != TShowPreview::None);
}

// Changes the visibility of the panel and does not reload by itself; ShowPreviewItem is skipped
// while the panel is hidden.
void TDetailsPane::SetShowPreview(TShowPreview value) {
  fShowPreview = value;
  fPreviewPanel->setVisible(value != TShowPreview::None);
}

void TDetailsPane::SetCurrentObject(std::shared_ptr<IInterface> object) {
  // Compares identity, not content: another object for the same item is taken as new and reloads.
  if (object == fCurrentObject) return;
  fCurrentObject = std::move(object);
  if (isEnabled() && isVisible()) Reload(TRefreshLevel::rfFull);
}

void TDetailsPane::SetPath(const std::string& value) {
  // "/" without its delimiter is empty: only a shown object can be the same.
  if (fCurrentObject && IsSamePath(value, fCurrentPath)) return;
  // Set before the object, so that the path is known even when no reload follows because the pane
  // is hidden. A full reload with the preview visible replaces it with the item's display path.
  fCurrentPath = value;
  SetCurrentObject(value.empty() ? nullptr : TQelItemIdList::Parse(value));
}

void TDetailsPane::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, such as restoring a minimised window, and need
  // no reload. Any other show may follow changes that were stored while the pane was hidden.
  if (!event->spontaneous() && isEnabled()) Reload(TRefreshLevel::rfFull);
}

void TDetailsPane::Reload(TRefreshLevel refreshLevel) {
  if (!IsMainThread()) {
    // The pane may be destroyed before the queued call runs, hence the guarded pointer.
    QueueToMainThread([self = QPointer<TDetailsPane>(this), refreshLevel] {
      if (self) self->Reload(refreshLevel);
    });
    return;
  }
  // Nothing is lost by leaving here: showing the pane starts a full reload.
  if (!isVisible()) return;
  // Painting is held so that the half-built grid is not seen. Each return after this line has to
  // turn it on again.
  setUpdatesEnabled(false);
  if (refreshLevel == TRefreshLevel::rfFull) fSnippet->hide();
  fScrollBox->setVisible(fCurrentObject != nullptr);
  ClearGrid();
  if (!fCurrentObject) {
    fTemporaryFile.reset();
    fCurrentPreviewItemIdList.reset();
    fPreview->SetPath({});
    setUpdatesEnabled(true);
    return;
  }
  // Has to come before the rows, as DetailsPaneColumns reads the path that this step sets.
  if (fPreviewPanel->isVisible()) ShowPreviewItem(refreshLevel);
  // An object without this interface can still be previewed but gets neither header nor rows.
  if (const auto formatter = std::dynamic_pointer_cast<IMetaDataFormatter>(fCurrentObject)) {
    AddHeader(*formatter);
    for (const TShellColumnId& column : DetailsPaneColumns(fCurrentPath, fMetaData)) AddMetaDataRow(*formatter, column);
  }
  setUpdatesEnabled(true);
}

// Looks for something to preview in this order: the object itself as an item, the path or URL its
// formatter gives, then its temporary file. A refresh below rfFull keeps the item found earlier
// and so passes over the first two.
void TDetailsPane::ShowPreviewItem(TRefreshLevel refreshLevel) {
  try {
    if (refreshLevel == TRefreshLevel::rfFull) {
      fCurrentPath.clear();
      fTemporaryFile.reset();
      fCurrentPreviewItemIdList.reset();
      if (const auto item = std::dynamic_pointer_cast<IItemIdList>(fCurrentObject)) {
        fCurrentPreviewItemIdList = item;
        fCurrentPath = item->DisplayPath();
      }
    }
    const auto formatter = std::dynamic_pointer_cast<IMetaDataFormatter>(fCurrentObject);
    // Also reached on a lesser refresh while there is still no item, so a path the formatter can
    // give only later is picked up then.
    if (!fCurrentPreviewItemIdList && formatter) {
      fCurrentPath = formatter->GetFormattedString(fSupportsURLPreview ? TShellColumns::ThumbnailLargeUri()
                                                                       : fHeaderMetaData);
      if (!IsBlank(fCurrentPath)) fCurrentPreviewItemIdList = TQelItemIdList::Parse(fCurrentPath);
    }
    // A member of an archive is previewed through its local copy.
    const bool inArchive = UpperText(fCurrentPath).find(".ZIP/") != std::string::npos;
    // "/srv/a.zip/b.txt" contains ".ZIP/" in upper case and counts as a member; "/srv/a.zip"
    // itself does not. For a member the local copy replaces the item found above.
    if ((refreshLevel == TRefreshLevel::rfFull && !fCurrentPreviewItemIdList) || inArchive)
      if (const auto temporary = std::dynamic_pointer_cast<ITemporaryFile>(fCurrentObject)) {
        // Held in a member so that the object that supplied the file lives as long as the preview
        // uses its path.
        fTemporaryFile = temporary;
        fCurrentPath = temporary->GetFilePath();
        fCurrentPreviewItemIdList = TQelItemIdList::Parse(fCurrentPath);
      }
    fPreview->HandleFileChanged(nullptr, fCurrentPreviewItemIdList);
    // The loading state is for a full refresh that found nothing to show yet although URL previews
    // are supported.
    fPreview->ShowAsLoading(refreshLevel == TRefreshLevel::rfFull && !fCurrentPreviewItemIdList &&
                            fSupportsURLPreview);
  } catch (const EPaneviewError&) {
    // The error ends here with an empty preview, so Reload still goes on to the header and the
    // rows.
    fPreview->SetPath({});
  }
}

void TDetailsPane::ClearGrid() {
  while (QLayoutItem* const item = fGridLayout->takeAt(0)) {
    // takeAt hands over the layout item but not its widget, so both are disposed of separately.
    // The widget goes later, from the event loop, as a handler of its own may still be running.
    if (QWidget* const widget = item->widget()) widget->deleteLater();
    delete item;
  }
  // The header was among the widgets just given up, so the pointer must not outlive this call.
  fHeader = nullptr;
  fRows = 0;
}

void TDetailsPane::AddHeader(IMetaDataFormatter& formatter) {
  auto* const label = new TQelPathLabel(fGrid);
  label->setObjectName(QStringLiteral("DetailsHeader"));
  label->setFixedHeight(32);
  label->SetShowIcon(true);
  label->SetDisplayType(TDisplayType::dtDisplayName);
  const auto item = std::dynamic_pointer_cast<IItemIdList>(fCurrentObject);
  // An item's own display path goes before the formatted header column.
  const std::string path = item ? item->DisplayPath() : formatter.GetFormattedString(fHeaderMetaData);
  label->SetPath(path);
  QFont font = fGrid->font();
  // Rounded to whole points: 10 becomes 14, and 9 gives 12.6 and becomes 13.
  font.setPointSizeF(std::round(font.pointSizeF() * 1.4));
  label->setFont(font);
  if (path.find('/') == std::string::npos) {
    // No path of its own to open: a double click opens what the preview shows.
    label->SetExecuteOnDblClick(false);
    // The item is fetched at the click, not now, so it is the one the preview holds at that
    // moment.
    label->OnDblClick = [this](QWidget&) {
      if (const auto& shown = fPreview->AbsoluteItemIdList()) shown->InvokeCommand(TShellCommand());
    };
  }
  // Spans both columns, which is also how Rows tells the header from a property row.
  fGridLayout->addWidget(label, fRows++, 0, 1, 2);
  fHeader = label;
}

bool TDetailsPane::AddMetaDataRow(IMetaDataFormatter& formatter, const TShellColumnId& column) {
  std::string value = formatter.GetFormattedString(column);
  // A blank value takes up no row: fRows is unchanged and the next column uses its place.
  if (IsBlank(value)) return false;
  if (column == TShellColumns::ParentFolder()) value = WithParentDelimiter(value);
  std::string name = column.DisplayName();
  // Runs before the caption is made, so a name changed here is the one displayed.
  if (fOnMetaDataDisplayName) fOnMetaDataDisplayName(column, name);
  QLabel* const caption = MakeLabel(name, Qt::AlignLeft, fGrid);
  caption->setForegroundRole(QPalette::PlaceholderText);
  fGridLayout->addWidget(caption, fRows, 0);
  if (IsPathValue(value)) {
    auto* const label = new TQelPathLabel(fGrid);
    label->SetPath(value);
    label->setToolTip(QString::fromStdString(value));
    fGridLayout->addWidget(label, fRows, 1);
  } else {
    fGridLayout->addWidget(MakeLabel(value, Qt::AlignRight, fGrid), fRows, 1);
  }
  // Follows the pane's font: a text height of 16 gives 27.2 and so a row of 27 pixels.
  const int rowHeight = static_cast<int>(std::round(std::abs(QFontMetrics(font()).height()) * 1.7));
  fGridLayout->setRowMinimumHeight(fRows, rowHeight);
  ++fRows;
  return true;
}

// Reads the caption and value pairs back from the widgets in the grid, top to bottom, without
// asking the object again.
std::vector<std::pair<std::string, std::string>> TDetailsPane::Rows() const {
  std::vector<std::pair<std::string, std::string>> rows;
  for (int row = 0; row < fGridLayout->rowCount(); ++row) {
    QLayoutItem* const name = fGridLayout->itemAtPosition(row, 0);
    QLayoutItem* const value = fGridLayout->itemAtPosition(row, 1);
    // A grid layout keeps its row count after its items are taken, so rows can be empty. The
    // header is one item found at both positions.
    if (name == nullptr || value == nullptr || name == value) continue;
    const auto* const caption = qobject_cast<QLabel*>(name->widget());
    if (caption == nullptr) continue;
    std::string text;
    // A path label gives its full path here, not the text it displays.
    if (const auto* const plain = qobject_cast<QLabel*>(value->widget()))
      text = plain->text().toStdString();
    else if (const auto* const path = dynamic_cast<TQelPathLabel*>(value->widget()))
      text = path->GetPath();
    rows.emplace_back(caption->text().toStdString(), text);
  }
  return rows;
}

// Call it after the object is set: a full reload hides the snippet again.
void TDetailsPane::AddSnippet(const std::string& snippet, const std::string& searchExpression,
                              const TSelectionOptions& options) {
  if (snippet.empty()) {
    fSnippet->hide();
    return;
  }
  fSnippet->setPlainText(QString::fromStdString(snippet));
  const int lines = fSnippet->document()->blockCount();
  // One line more than the text has, but never below the minimum: at a line height of 16, three
  // lines give 64 and one line gives 32, raised to 40. Blocks are paragraphs, so wrapped lines are
  // not counted and the scroll bar serves them.
  fSnippet->setFixedHeight(std::max(kSnippetMinHeight, (lines + 1) * QFontMetrics(font()).height()));
  fSnippet->show();
  fSnippet->UnselectAll();
  // The highlight comes last, as it needs the new text in place and the earlier selection removed.
  if (!searchExpression.empty()) fSnippet->SelectString(QString::fromStdString(searchExpression), options);
}

}  // namespace qel
