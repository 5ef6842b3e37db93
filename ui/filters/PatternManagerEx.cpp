#include "ui/filters/PatternManagerEx.h"

#include <algorithm>
#include <filesystem>

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "filters/FileGroupPattern.h"
#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"
#include "core/files/File.h"
#include "core/text/FormatSettings.h"
#include "core/threading/AsyncProcedure.h"
#include "options/global/ObjectXML.h"
#include "ui/kit/Dialogs.h"
#include "ui/filters/PatternPreviewForm.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Resources.h"

namespace qel {

namespace {

// Pasted texts and imported files larger than this are outside input no
// pattern list needs: refused before they are read.
constexpr std::size_t kMaxPastedText = 16u * 1024u * 1024u;
constexpr const char* kImportExportFileFilters =
    "All files (*);;Text files (*.txt);;CSV files (*.csv);;XML files (*.xml)";
constexpr const char* kXmlFileFilter = "XML files (*.xml)";

bool HasExtension(const std::string& path, const char* extension) {
  return QString::fromStdString(path).endsWith(QString::fromUtf8(extension), Qt::CaseInsensitive);
}

// The active patterns as delimited text that the import reads back: an item
// holding a blank, the delimiter or a leading quote is quoted, inner quotes
// doubled.
std::string ToDelimitedText(const IPatterns& patterns, char delimiter) {
  std::string text;
  for (const std::shared_ptr<IPattern>& pattern : patterns.GetPatterns()) {
    if (!pattern->GetActive()) continue;
    TPatternList single(false, TPatternType::ptyInclude, false);
    single.AddRange({pattern}, false);
    std::string item = single.ToString(true, {}, {}, "", false);
    const bool quote = item.empty() || item.front() == '"' || item.find(delimiter) != std::string::npos ||
                       std::any_of(item.begin(), item.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    if (quote) {
      std::string quoted = "\"";
      for (const char c : item) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      item = quoted + "\"";
    }
    if (!text.empty()) text += delimiter;
    text += item;
  }
  return text;
}

void ShowFileError(const std::string& message) {
  static_cast<void>(TDialog::ShowError(message, TQelDialogType::dtError, {TQelDialogButton::dbClose},
                                       TQelDialogResult::drClose));
}

const std::vector<TPatternTarget>& DefaultAvailablePatternTargets() {
  static const std::vector<TPatternTarget> targets = {
      TPatternTarget::ptaFullPath,           TPatternTarget::ptaOwner,
      TPatternTarget::ptaParentFolderName,   TPatternTarget::ptaAnyParentFolderName,
      TPatternTarget::ptaFileContent,        TPatternTarget::ptaFileContentCaseInsensitive,
      TPatternTarget::ptaObjectName};
  return targets;
}

// Rows edit copies: an unbuilt row's active flag must not reach the caller's
// list before it is written back.
std::shared_ptr<IPattern> CopyOf(const std::shared_ptr<IPattern>& pattern) {
  std::shared_ptr<TCustomPattern> copy;
  if (pattern->ClassType() == typeid(TFileGroupPattern)) {
    copy = std::make_shared<TFileGroupPattern>();
  } else {
    switch (pattern->PatternClass()) {
      case TPatternClass::pcWildcard: copy = std::make_shared<TWildcardPattern>(); break;
      case TPatternClass::pcRegEx: copy = std::make_shared<TRegExPattern>(); break;
      case TPatternClass::pcExact: copy = std::make_shared<TExactPattern>(); break;
    }
  }
  if (!copy) return pattern;
  copy->Assign(*pattern);
  return copy;
}

bool StartsWithNoCase(const QString& text, const char* prefix) {
  return text.startsWith(QString::fromUtf8(prefix), Qt::CaseInsensitive);
}

}  // namespace

TPatternManagerEx::TPatternManagerEx(QWidget* parent)
    : QWidget(parent), fScrollBox(new TPatternScrollBox(this)), fTargets(std::make_shared<TPatternTargetList>()) {
  setObjectName("PatternManagerEx");
  fScrollBox->setObjectName("PatternManagerEx_ScrollBox");
  for (const char* caption : {"Active", "Action", "Pattern", "Match Against", "Type", "Delete", "Add"}) {
    fScrollBox->AddHeaderSection(caption);
  }
  std::vector<TShellColumnId> targets;
  for (const TPatternTarget target : DefaultAvailablePatternTargets()) {
    targets.push_back(TPatternTargetHelper::ToMetaData(target));
  }
  fTargets->Assign(std::move(targets));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  layout->addWidget(fScrollBox, 1);
  fScrollBox->installEventFilter(this);
  fScrollBox->OnSelectionChanged = [this] { UpdateButtons(); };
  CreateBottomButtons();
  UpdateHeader();
}

TPatternManagerEx::~TPatternManagerEx() = default;

// --- rows ---

TPatternGridPanel& TPatternManagerEx::NewRow(std::shared_ptr<IPattern> pattern) {
  const TShellColumnId target = TPatternTargetHelper::ToMetaData(fDefaultPatternTarget);
  TPatternGridPanel* row = nullptr;
  if (fOptionalColumns.Contains(TOptionalColumn::hcButtons)) {
    auto* rowB = new TPatternGridPanelB(&fScrollBox->MainPanel(), fScrollBox->HeaderControl(), fTargets, target,
                                        fDefaultPatternType, fOptionalColumns);
    rowB->SetOnDeleteButtonClickB([this](TPatternGridPanelB& clicked) { DeletePanelB(clicked); });
    rowB->SetOnAddButtonClickB([this](TPatternGridPanelB&) { AddCommand(); });
    row = rowB;
  } else {
    row = new TPatternGridPanel(&fScrollBox->MainPanel(), fScrollBox->HeaderControl(), fTargets, target,
                                fDefaultPatternType, fOptionalColumns);
  }
  row->SetAllowCustomTargets(fAllowCustomTargets);
  fScrollBox->AddNewPanel(*row);
  row->OnChange = [this](QObject&) { RowChanged(); };
  row->OnKeyDown = [this](QKeyEvent& event) { return HandleKey(event); };
  row->OnShowPreview = [this](TPatternGridPanel& clicked) { ShowPatternPreview(clicked, *this); };
  row->SetShowLines(fShowLines);
  row->SetHighlightSelectedPatterns(fHighlightSelectedPatterns);
  if (pattern) row->AssignPattern(std::move(pattern));
  UpdateButtons();
  return *row;
}

void TPatternManagerEx::RowChanged() {
  UpdateButtons();
  if (OnChange) OnChange(*this);
}

void TPatternManagerEx::Assign(const IPatterns& patterns) {
  fScrollBox->ClearMainPanel();
  AddPatterns(&patterns, false);
  ApplyInsertEmptyPanel();
}

void TPatternManagerEx::AddPatterns(const IPatterns* patterns, bool checkExisting) {
  if (patterns == nullptr) return;
  for (const std::shared_ptr<IPattern>& pattern : patterns->GetPatterns()) {
    if (checkExisting) {
      TPatternGridPanel* existing = nullptr;
      fScrollBox->IterateThroughPatternGridPanels([&](TPatternGridPanel& row) {
        if (row.EqualsPattern(*pattern)) existing = &row;
        return existing != nullptr;
      });
      if (existing != nullptr) {
        existing->SetActive(pattern->GetActive());
        continue;
      }
    }
    NewRow(CopyOf(pattern));
  }
}

void TPatternManagerEx::AssignTo(IPatterns& patterns, TIncludeType include) const {
  patterns.Clear();
  const bool hasActiveColumn = fOptionalColumns.Contains(TOptionalColumn::hcActive);
  fScrollBox->IterateThroughPatternGridPanels([&](TPatternGridPanel& row) {
    const std::shared_ptr<IPattern> pattern = row.Pattern();
    if (!pattern) return false;
    if (!hasActiveColumn) pattern->SetActive(true);
    switch (include) {
      case TIncludeType::itAll: patterns.Add(pattern); break;
      case TIncludeType::itActive:
        if (pattern->GetActive()) patterns.Add(pattern);
        break;
      case TIncludeType::itSelected:
        if (row.Selected()) patterns.Add(pattern);
        break;
    }
    return false;
  });
}

TPatternGridPanel& TPatternManagerEx::AddCommand() {
  TPatternGridPanel* const lastSelected = fScrollBox->GetSelectedPanel();
  TPatternGridPanel& row = NewRow(nullptr);
  fScrollBox->SelectAllPanels(false);
  row.SetSelected(true);
  if (lastSelected != nullptr) fScrollBox->MovePanel(row, fScrollBox->DisplayIndexOf(*lastSelected) + 1);
  row.FocusRow();
  fScrollBox->EnsureVisible(row);
  UpdateButtons();
  return row;
}

void TPatternManagerEx::DeleteCommand() {
  fScrollBox->DeleteSelectedPanel();
  UpdateButtons();
  if (OnChange) OnChange(*this);
}

void TPatternManagerEx::DeletePanelB(TPatternGridPanelB& row) {
  if (Count() < 2) {
    row.Reset();
    return;
  }
  // Later, so that the button's click handler has returned before its row goes.
  QPointer<TPatternGridPanelB> target(&row);
  QTimer::singleShot(50, this, [this, target] {
    if (target.isNull()) return;
    fScrollBox->DeletePanel(*target);
    UpdateButtons();
    if (OnChange) OnChange(*this);
  });
}

void TPatternManagerEx::ApplyInsertEmptyPanel() {
  if (!fInsertEmptyPanel) {
    fScrollBox->DeleteEmptyPanels();
  } else if (Count() == 0) {
    NewRow(nullptr);
  }
}

void TPatternManagerEx::InvertSelection() {
  fScrollBox->IterateThroughPatternGridPanels([](TPatternGridPanel& row) {
    row.SetSelected(!row.Selected());
    return false;
  });
}

void TPatternManagerEx::UpdateButtons() {
  if (fDeleteButton != nullptr) fDeleteButton->setEnabled(fScrollBox->GetSelectedPanel() != nullptr);
}

void TPatternManagerEx::ApplyOptimalWidth() {
  resize(fScrollBox->SectionsWidth() + ScaleValue(*this, 40), height());
}

void TPatternManagerEx::ApplyOptimalHeight(int numberOfPatterns) {
  const int height = numberOfPatterns * 40 + 80 - (fShowBottomButtons ? 0 : 40);
  resize(width(), ScaleValue(*this, height));
}

// --- settings ---

void TPatternManagerEx::CreateBottomButtons() {
  const int h = ScaleValue(*this, 28);
  const int w = ScaleValue(*this, 100);
  auto& images = QelResources().GetVirtualImageList(this);
  fButtonPanel = new QWidget(this);
  fButtonPanel->setObjectName("PatternManagerEx_ButtonPanel");
  auto* layout = new QHBoxLayout(fButtonPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addStretch(1);
  fAddButton = new QPushButton(images.GetIcon(248), "&Add", fButtonPanel);
  fAddButton->setObjectName("PatternManagerEx_AddButton");
  fAddButton->setToolTip("Adds a new pattern to the list.");
  fAddButton->setFixedSize(w, h);
  QObject::connect(fAddButton, &QPushButton::clicked, this, [this] { AddCommand(); });
  fDeleteButton = new QPushButton(images.GetIcon(254), "&Remove", fButtonPanel);
  fDeleteButton->setObjectName("PatternManagerEx_DeleteButton");
  fDeleteButton->setToolTip("Removes the selected pattern(s) from the list.");
  fDeleteButton->setFixedSize(w, h);
  fDeleteButton->setEnabled(false);
  QObject::connect(fDeleteButton, &QPushButton::clicked, this, [this] { DeleteCommand(); });
  layout->addWidget(fAddButton);
  layout->addWidget(fDeleteButton);
  static_cast<QVBoxLayout*>(this->layout())->addWidget(fButtonPanel);
  UpdateButtons();
}

void TPatternManagerEx::SetShowBottomButtons(bool value) {
  if (fShowBottomButtons == value) return;
  fShowBottomButtons = value;
  if (value) {
    CreateBottomButtons();
  } else {
    delete fButtonPanel;
    fButtonPanel = nullptr;
    fAddButton = nullptr;
    fDeleteButton = nullptr;
  }
}

void TPatternManagerEx::SetOptionalColumns(TOptionalColumns value) {
  fOptionalColumns = value;
  UpdateHeader();
}

void TPatternManagerEx::UpdateHeader() { fScrollBox->UpdateWidthOfHeaderSections(fOptionalColumns, fTargets->Items()); }

void TPatternManagerEx::SetDefaultPatternTarget(TPatternTarget value) {
  fDefaultPatternTarget = value;
  fTargets->Add(TPatternTargetHelper::ToMetaData(value));
  UpdateHeader();
}

void TPatternManagerEx::SetAvailablePatternTargets(const std::vector<TPatternTarget>& targets) {
  std::vector<TPatternTarget> sorted = targets;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<TShellColumnId> columns;
  for (const TPatternTarget target : sorted) columns.push_back(TPatternTargetHelper::ToMetaData(target));
  const TShellColumnId defaultColumn = TPatternTargetHelper::ToMetaData(fDefaultPatternTarget);
  if (std::find(columns.begin(), columns.end(), defaultColumn) == columns.end()) columns.push_back(defaultColumn);
  fTargets->Assign(std::move(columns));
  UpdateHeader();
}

void TPatternManagerEx::SetAvailableTargets(std::shared_ptr<TPatternTargetList> targets) {
  fTargets = std::move(targets);
  UpdateHeader();
}

void TPatternManagerEx::SetInsertEmptyPanel(bool value) {
  if (fInsertEmptyPanel == value) return;
  fInsertEmptyPanel = value;
  ApplyInsertEmptyPanel();
}

void TPatternManagerEx::SetShowLines(bool value) {
  fShowLines = value;
  fScrollBox->IterateThroughPatternGridPanels([value](TPatternGridPanel& row) {
    row.SetShowLines(value);
    return false;
  });
}

void TPatternManagerEx::SetHighlightSelectedPatterns(bool value) {
  fHighlightSelectedPatterns = value;
  fScrollBox->IterateThroughPatternGridPanels([value](TPatternGridPanel& row) {
    row.SetHighlightSelectedPatterns(value);
    return false;
  });
}

// --- keys and menu ---

bool TPatternManagerEx::HandleKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if (event.key() == Qt::Key_A && modifiers == Qt::ControlModifier) {
    SelectAll();
    UpdateButtons();
    return true;
  }
  // "+" on the keypad or the main keyboard; the unshifted "=" key carries it there.
  const bool plus = event.key() == Qt::Key_Plus || (event.key() == Qt::Key_Equal && modifiers == Qt::NoModifier);
  if (plus && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
    NewRow(nullptr);
    UpdateButtons();
    return true;
  }
  if (modifiers == Qt::NoModifier && (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Minus)) {
    DeleteCommand();
    return true;
  }
  return false;
}

void TPatternManagerEx::keyPressEvent(QKeyEvent* event) {
  if (!HandleKey(*event)) QWidget::keyPressEvent(event);
}

bool TPatternManagerEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fScrollBox && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent&>(*event))) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

std::shared_ptr<TPatternList> TPatternManagerEx::SelectedOrAllPatterns() const {
  auto list = std::make_shared<TPatternList>(false, TPatternType::ptyInclude, false);
  AssignTo(*list, TIncludeType::itSelected);
  if (list->Count(false) == 0) AssignTo(*list, TIncludeType::itAll);
  return list;
}

void TPatternManagerEx::PasteFromClipboard() {
  const QString text = QGuiApplication::clipboard()->text().trimmed();
  if (text.isEmpty() || static_cast<std::size_t>(text.size()) > kMaxPastedText) return;
  auto list = std::make_shared<TPatternList>(false, TPatternType::ptyInclude, false);
  const std::string utf8 = text.toStdString();
  if (StartsWithNoCase(text, "<?xml") || StartsWithNoCase(text, "<TPatternList") ||
      StartsWithNoCase(text, "<GlobalOptions")) {
    // The reader builds pattern classes only; other items are skipped.
    if (!ReadObjectFromXMLString(list, utf8, true)) return;
  } else {
    std::vector<std::string> lines;
    for (const QString& line : text.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts)) {
      lines.push_back(line.trimmed().toStdString());
    }
    list->Assign(lines, TPatternType::ptyInclude);
  }
  AddPatterns(list.get(), true);
  RowChanged();
}

void TPatternManagerEx::CopyToClipboard(bool asXml) {
  const std::shared_ptr<TPatternList> list = SelectedOrAllPatterns();
  const std::string text = asXml ? WriteObjectToXMLString(list) : list->ToString(true, {}, {}, "\r\n", false);
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void TPatternManagerEx::ImportFromFile(const std::string& path) {
  struct TImport {
    std::shared_ptr<IPatterns> Patterns;
    std::string Error;
  };
  auto import = std::make_shared<TImport>();
  QPointer<TPatternManagerEx> self(this);
  TAsyncProcedure::CreateAndQueue(
      [import, path] {
        try {
          std::error_code error;
          const auto size = std::filesystem::file_size(path, error);
          if (!error && size > kMaxPastedText) {
            import->Error = "The file \"" + path + "\" is larger than 16 MiB and is not read.";
            return;
          }
          import->Patterns = TPatternList::CreateFromFile(path, TPatternType::ptyInclude);
        } catch (const std::exception& exception) {
          import->Error = exception.what();
        }
      },
      nullptr,
      [self, import] {
        if (self.isNull()) return;
        if (import->Error.empty() && import->Patterns) self->Assign(*import->Patterns);
        if (!import->Error.empty()) ShowFileError(import->Error);
        if (self && self->OnFileDone) self->OnFileDone(import->Error);
      });
}

void TPatternManagerEx::ExportToFile(const std::string& path) const {
  // Copies: the worker reads them while the rows stay editable.
  auto rows = std::make_shared<TPatternList>(false, TPatternType::ptyInclude, false);
  AssignTo(*rows, TIncludeType::itAll);
  auto list = std::make_shared<TPatternList>(false, TPatternType::ptyInclude, false);
  for (const auto& pattern : rows->GetPatterns()) list->AddRange({CopyOf(pattern)}, false);
  const bool asText = HasExtension(path, ".txt");
  const bool asCsv = HasExtension(path, ".csv");
  const char delimiter = asCsv ? TFormatSettings::Current().ListSeparator : ',';
  auto error = std::make_shared<std::string>();
  QPointer<const TPatternManagerEx> self(this);
  TAsyncProcedure::CreateAndQueue(
      [list, path, asText, asCsv, delimiter, error] {
        try {
          if (asText || asCsv) {
            TFile::WriteAllText(path, ToDelimitedText(*list, delimiter));
          } else {
            WriteObjectToXML(list, path);
          }
        } catch (const std::exception& exception) {
          *error = exception.what();
        }
      },
      nullptr,
      [self, error] {
        if (!error->empty()) ShowFileError(*error);
        if (!self.isNull() && self->OnFileDone) self->OnFileDone(*error);
      });
}

void TPatternManagerEx::ChooseImportFile() {
  QString filter = kXmlFileFilter;
  const QString path = QFileDialog::getOpenFileName(this, "Import", {}, kImportExportFileFilters, &filter);
  if (!path.isEmpty()) ImportFromFile(path.toStdString());
}

void TPatternManagerEx::ChooseExportFile() {
  QString filter = kXmlFileFilter;
  const QString path = QFileDialog::getSaveFileName(this, "Export", {}, kImportExportFileFilters, &filter);
  if (!path.isEmpty()) ExportToFile(path.toStdString());
}

std::unique_ptr<QMenu> TPatternManagerEx::BuildPopupMenu() {
  auto menu = std::make_unique<QMenu>(this);
  auto& images = QelResources().GetVirtualImageList(this);
  bool anySelected = false;
  TPatternGridPanel* previewRow = nullptr;
  fScrollBox->IterateThroughPatternGridPanels([&](TPatternGridPanel& row) {
    if (!row.Selected()) return false;
    anySelected = true;
    if (row.Pattern()) previewRow = &row;
    return previewRow != nullptr;
  });
  const auto add = [&](const char* caption, const char* hint, int image, bool enabled, std::function<void()> action) {
    QAction* item = menu->addAction(caption);
    item->setToolTip(hint);
    item->setStatusTip(hint);
    if (image >= 0) item->setIcon(images.GetIcon(image));
    item->setEnabled(enabled);
    QObject::connect(item, &QAction::triggered, this, std::move(action));
    return item;
  };
  add("&Add", "Adds a new pattern to the list.", 248, true, [this] { AddCommand(); });
  add("&Remove", "Removes the selected pattern(s) from the list.", 254, anySelected, [this] { DeleteCommand(); });
  QPointer<TPatternGridPanel> row(previewRow);
  QAction* preview = add("&Preview...", "Opens a preview form to show your matches", 255, previewRow != nullptr,
                         [this, row] {
                           if (!row.isNull()) ShowPatternPreview(*row, *this);
                         });
  menu->setDefaultAction(preview);
  menu->addSeparator();
  add("Activate &All", "Activates all patterns", -1, true, [this] { fScrollBox->ActivateAllPanels(); });
  add("Activate &Selected", "Activates all patterns that are selected", -1, true,
      [this] { fScrollBox->ActivateSelectedPanels(); });
  add("&Deactivate All", "Deactivates all patterns", -1, true, [this] { fScrollBox->DeactivateAllPanels(); });
  menu->addSeparator();
  add("&Import Patterns...", "Imports patterns from a file", 46, true, [this] { ChooseImportFile(); });
  add("&Export Patterns...", "Exports patterns to a file", 24, true, [this] { ChooseExportFile(); });
  menu->addSeparator();
  add("&Paste from Clipboard", "Imports patterns from the clipboard", 188, true, [this] { PasteFromClipboard(); });
  add("Copy to Clipboard as &XML", "Exports selected patterns to the clipboard as XML", 89, true,
      [this] { CopyToClipboard(true); });
  add("&Copy to Clipboard as Text", "Exports selected patterns to the clipboard as text", 87, true,
      [this] { CopyToClipboard(false); });
  menu->addSeparator();
  add("C&lear", "Deletes all patterns", 2, true, [this] {
    fScrollBox->ClearMainPanel();
    UpdateButtons();
  });
  return menu;
}

void TPatternManagerEx::contextMenuEvent(QContextMenuEvent* event) {
  if (!fEnablePopupMenu) return;
  std::unique_ptr<QMenu> menu = BuildPopupMenu();
  // Shown without waiting: the menu frees itself once it has closed.
  QMenu* shown = menu.release();
  shown->setAttribute(Qt::WA_DeleteOnClose);
  shown->popup(event->globalPos());
}

}  // namespace qel
