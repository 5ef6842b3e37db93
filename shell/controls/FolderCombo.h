#pragma once
// Combo boxes of folders: an editable combo whose edit can be cancelled with
// Escape and takes the first of pasted files, and on it a combo of shell
// items with their icons, fetched in the background, that opens the typed
// path on Enter. Each entry carries a TQelComboItem. Main thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QtWidgets/QComboBox>

#include "core/threading/CancellationToken.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

class TFolderComboViewer;

// Whether the path is the mount point of a volume.
[[nodiscard]] bool IsVolumeRootPath(std::string_view path);

class TQelComboItem {
 public:
  explicit TQelComboItem(std::shared_ptr<IItemIdList> itemIdList);
  // Cancels the entry's icon look-up.
  ~TQelComboItem();
  TQelComboItem(const TQelComboItem&) = delete;
  TQelComboItem& operator=(const TQelComboItem&) = delete;

  // Sorts before the others; the combo never sets it.
  bool Persistent = false;
  [[nodiscard]] const std::shared_ptr<IItemIdList>& ItemIdList() const noexcept { return fItemIdList; }
  // The item's display path, else the entry's caption.
  [[nodiscard]] std::string Path() const;
  void SetPath(const std::string& path);
  void SetCaption(std::string caption) { fCaption = std::move(caption); }
  [[nodiscard]] CancellationToken& Token() noexcept { return fCancellationToken; }

  // Persistent entries first; then volume roots; between two of a kind the
  // paths without regard to case. Negative, 0 or positive.
  [[nodiscard]] int CompareTo(const TQelComboItem& other,
                              const std::function<bool(std::string_view)>& isVolumeRoot = IsVolumeRootPath) const;

 private:
  std::shared_ptr<IItemIdList> fItemIdList;
  std::string fCaption;
  CancellationToken fCancellationToken;
};

class TQelCustomEditComboBox : public QComboBox {
 public:
  explicit TQelCustomEditComboBox(QWidget* parent = nullptr);

  // Up and Down work while the list is closed.
  [[nodiscard]] bool CloseupScrollable() const noexcept { return fCloseupScrollable; }
  void SetCloseupScrollable(bool value) noexcept { fCloseupScrollable = value; }
  // The last edit was cancelled, or nothing was edited since the list opened.
  [[nodiscard]] bool Cancelled() const noexcept { return fCancelled; }
  [[nodiscard]] QString EditText() const { return currentText(); }
  void SetEditText(const QString& text) { setEditText(text); }
  void SelectAll();
  // The last selected entry again; without one the edit undoes its change.
  void Undo();
  [[nodiscard]] int LastSelectedIndex() const noexcept { return fLastSelectedIndex; }

  [[nodiscard]] static const char* Version() noexcept { return "TQelCustomEditComboBox V1.0.0.1"; }

  void showPopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The platform's handling of a key after the combo's own.
  virtual void KeyHandled(QKeyEvent& event);

  int fLastSelectedIndex = -1;
  bool fCancelled = true;

 private:
  bool fCloseupScrollable = true;
};

class TQelCustomFolderCombo : public TQelCustomEditComboBox {
 public:
  explicit TQelCustomFolderCombo(QWidget* parent = nullptr);
  ~TQelCustomFolderCombo() override;

  // Entries in the combo's order (sorted) unless index is 0 or more; the new
  // entry's index. A negative icon number fetches the item's icon.
  int InsertItem(int index, int indent, std::shared_ptr<IItemIdList> itemIdList, int iconNumber = -1,
                 const QString& caption = {});
  int Add(std::shared_ptr<IItemIdList> itemIdList) { return InsertItem(-1, 0, std::move(itemIdList)); }
  void Delete(int index);
  void Clear();
  // The first entry whose item's path is the path (one trailing "/" apart),
  // not the desktop, or whose caption is the path; -1 when none.
  [[nodiscard]] int IndexOfPath(const std::string& fullPath) const;
  [[nodiscard]] TQelComboItem* GetQelComboItem(int index) const;
  // Within 100 ms after the list closed.
  [[nodiscard]] bool IsClosingUp() const;
  [[nodiscard]] bool Sorted() const noexcept { return fSorted; }
  void SetSorted(bool value) noexcept { fSorted = value; }
  // The selected entry's path; empty when none is selected.
  [[nodiscard]] std::string SelectedPath() const;

  void hidePopup() override;
  // An icon from the background (main thread).
  void IconResolved(std::int64_t tag, int index);

 protected:
  // The path the combo stands for; supplied by the derived combo.
  [[nodiscard]] virtual std::string GetPath() const = 0;
  // Opens a typed or chosen path; supplied by the derived combo.
  virtual void OpenPath(const std::string& path) = 0;
  void KeyHandled(QKeyEvent& event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SynchronizeText();
  [[nodiscard]] int IndexOfTag(std::int64_t tag) const;

  struct TEntry {
    std::unique_ptr<TQelComboItem> Item;
    std::int64_t Tag = 0;
  };
  std::vector<TEntry> fEntries;  // parallel to the combo's entries
  std::shared_ptr<TFolderComboViewer> fViewer;
  std::chrono::steady_clock::time_point fLastCloseUp{};
  std::int64_t fNextTag = 1;
  bool fUseEditText = false;
  bool fSorted = true;
};

}  // namespace qel
