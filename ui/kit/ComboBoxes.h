#pragma once
// The kit's combo boxes. TQelComboBox: the standard combo of the program's
// dialogs, with a rounded look, a red frame while its text is invalid, an
// optional check of the text against the items, character filtering and
// replacement, a minimum drop-down width, and the mouse wheel handed to its
// parent unless it is Scrollable. TQelComboBoxEx: an image combo.
// TCheckListCombobox: a drop-down of check boxes (in groups) whose caption
// lists the checked items, each group's name once before its items; a typed
// caption is read back into checks. TTypedComboBox<T> and TComboBox<T>: items
// that carry an enumeration value or any value.
//
//   TComboBox<TSizeUnit> units;
//   units.AddTypedItem("KB", TSizeUnit::suKilo);
//   units.setCurrentIndex(units.GetIndexOfTypedItem(TSizeUnit::suKilo));

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>

#include "core/Exceptions.h"
#include "core/logging/Debug.h"
#include "ui/kit/AutoHideForm.h"
#include "ui/kit/CharacterFilter.h"
#include "ui/kit/Panel.h"
#include "ui/kit/PopupPanel.h"

class QListWidget;
class QListWidgetItem;

namespace qel {

class TQelComboBox : public QComboBox {
 public:
  explicit TQelComboBox(QWidget* parent = nullptr);

  [[nodiscard]] TPanelStyle PanelStyle() const noexcept { return fPanelStyle; }
  void SetPanelStyle(TPanelStyle value);
  [[nodiscard]] const QString& ValidChars() const noexcept { return fFilter.ValidChars; }
  void SetValidChars(const QString& value) { fFilter.ValidChars = value; }
  [[nodiscard]] QMap<QChar, QString>& CharacterReplacementMap() noexcept { return fFilter.CharacterReplacementMap; }
  // A closed combo that is not Scrollable hands the wheel to its parent.
  [[nodiscard]] bool Scrollable() const noexcept { return fScrollable; }
  void SetScrollable(bool value) noexcept { fScrollable = value; }
  [[nodiscard]] bool IsInvalid() const noexcept { return fIsInvalid; }
  void SetIsInvalid(bool value);
  // The drop-down list is at least this wide (96-DPI pixels).
  void SetMinWidth(int value) noexcept { fMinWidth = value; }
  // Editable combos only: the text is invalid while no item equals it
  // (ignoring case).
  [[nodiscard]] bool AutoValidate() const noexcept { return fAutoValidate; }
  void SetAutoValidate(bool value) noexcept { fAutoValidate = value; }
  [[nodiscard]] bool IsDroppedDown() const noexcept { return fIsDroppedDown; }

  [[nodiscard]] bool IsValidChar(QChar ch) const { return fFilter.IsValidChar(ch); }
  [[nodiscard]] QString TransformString(const QString& text) const { return fFilter.TransformString(text); }

  void showPopup() override;
  void hidePopup() override;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  // The typed key's text after filtering; true when the key was handled.
  bool FilterKey(QKeyEvent* event);

 private:
  void AutoValidateText();

  TCharacterFilter fFilter;
  TPanelStyle fPanelStyle = TPanelStyle::Normal;
  bool fScrollable = false;
  bool fIsInvalid = false;
  int fMinWidth = 250;
  bool fAutoValidate = false;
  bool fIsDroppedDown = false;
};

// An image combo: up to 24 visible items, rows at least 1.44 text lines high.
class TQelComboBoxEx : public QComboBox {
 public:
  explicit TQelComboBoxEx(QWidget* parent = nullptr);
  [[nodiscard]] int ItemHeight() const;
};

// The check list of the check-list combo: rows whose text starts with the
// group prefix "//" are group headings (not checkable); every other row
// belongs to the heading above it.
class TQelCheckGroup;

class TAutoHideCheckList : public TQelAutoHideForm {
 public:
  explicit TAutoHideCheckList(QWidget* parent = nullptr);
  ~TAutoHideCheckList() override;
  [[nodiscard]] TQelCheckGroup& CheckListBox() const noexcept { return *fCheckListBox; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<TQelCheckGroup> fCheckListBox;
};

class TQelCheckGroup {
 public:
  static inline const QString kGroupPrefix = QStringLiteral("//");
  using TChange = std::function<void(int index, bool checked)>;

  explicit TQelCheckGroup(QWidget* parent);

  [[nodiscard]] QListWidget& List() const noexcept { return *fList; }
  void SetItems(const QStringList& items);
  [[nodiscard]] const QStringList& Items() const noexcept { return fItems; }
  [[nodiscard]] bool IsGroup(int index) const;
  // The heading row above the item, -1 when none.
  [[nodiscard]] int ItemGroupIndex(int index) const;
  [[nodiscard]] bool ItemChecked(int index) const;
  void SetItemChecked(int index, bool checked);
  void SetOnChange(TChange handler) { fOnChange = std::move(handler); }

 private:
  QListWidget* fList;
  QStringList fItems;
  TChange fOnChange;
};

class TCheckListCombobox : public TQelPopupPanel<TAutoHideCheckList> {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;

  explicit TCheckListCombobox(QWidget* parent = nullptr);

  [[nodiscard]] QStringList Items() const;
  void SetItems(const QStringList& items);
  [[nodiscard]] bool Checked(int index) const;
  void SetChecked(int index, bool value);
  void SetOnChange(TNotifyEvent handler) { fOnChange = std::move(handler); }

  // The caption from the checks, and the checks from the caption.
  virtual void UpdateCaption();
  virtual void CheckItemsFromCaption();

 protected:
  void PopupShown(QObject* sender) override;
  void CaptionChange(QObject* sender) override;
  void CaptionKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;

 private:
  TNotifyEvent fOnChange;
  int fUpdating = 0;
};

// Items carrying the ordinal of an enumeration (or integral) value.
template <class T>
class TTypedComboBox : public TQelComboBox {
  static_assert(std::is_enum_v<T> || std::is_integral_v<T>, "Generic type has to be an ordinal type.");

 public:
  using TQelComboBox::TQelComboBox;
  using TConvertTypeToStringFunction = std::function<QString(T)>;

  int AddTypedItem(const T item, const TConvertTypeToStringFunction& convert) {
    addItem(convert(item), QVariant::fromValue(Ordinal(item)));
    return count() - 1;
  }
  [[nodiscard]] int GetIndexOfTypedItem(const T item) const {
    for (int i = 0; i < count(); ++i) {
      if (itemData(i).toLongLong() == Ordinal(item)) return i;
    }
    return -1;
  }
  [[nodiscard]] long long GetTypedItemOrdinalValue(const int index) const {
    if (index < 0 || index >= count()) {
      throw EInvalidArgumentValue("pIndex", std::to_string(index), "Index not valid.");
    }
    return itemData(index).toLongLong();
  }
  // Also true for an absent value while nothing is selected.
  [[nodiscard]] bool IsSelected(const T item) const { return currentIndex() == GetIndexOfTypedItem(item); }

 private:
  static long long Ordinal(const T item) {
    if constexpr (std::is_enum_v<T>) {
      return static_cast<long long>(static_cast<std::underlying_type_t<T>>(item));
    } else {
      return static_cast<long long>(item);
    }
  }
};

// Items carrying any value. Items added before the combo is first painted
// or opened wait in a cache and enter the list at once; text and index set
// meanwhile are kept and applied then.
template <class T>
class TComboBox : public TQelComboBox {
 public:
  using TQelComboBox::TQelComboBox;

  void AddTypedItem(const QString& text, T item) {
    if (!fCached) {
      AddToList(text, std::move(item));
      return;
    }
    QString key = text;
    if (CachedIndexOfExact(key) >= 0) {
      if (TDebug::IsDebugLogActive()) throw EInvalidArgumentValue("Duplicate entries are not allowed");
      while (CachedIndexOfExact(key) >= 0) key = QStringLiteral("DUPLICATE_") + key;
    }
    fCache.emplace_back(key, std::move(item));
  }
  void Clear() {
    fCache.clear();
    clear();
    fValues.clear();
    fCachedIndex = -1;
  }
  void Delete(const int index) {
    if (fCached) {
      if (index >= 0 && index < static_cast<int>(fCache.size())) fCache.erase(fCache.begin() + index);
    } else {
      removeItem(index);
    }
  }
  [[nodiscard]] QStringList Captions() const {
    QStringList captions;
    if (fCached) {
      for (const auto& entry : fCache) captions << entry.first;
    } else {
      for (int i = 0; i < count(); ++i) captions << itemText(i);
    }
    return captions;
  }
  // The first item whose text equals the value, ignoring case; -1 when none.
  [[nodiscard]] int IndexOf(const QString& value) const {
    if (!fCached) return findText(value, Qt::MatchFixedString);
    for (std::size_t i = 0; i < fCache.size(); ++i) {
      if (fCache[i].first.compare(value, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    }
    return -1;
  }
  [[nodiscard]] const T& GetTypedItem(const int index) const {
    if (fCached) return fCache.at(static_cast<std::size_t>(index)).second;
    return *fValues.at(static_cast<std::size_t>(itemData(index).toLongLong()));
  }
  [[nodiscard]] int GetIndexOfTypedItem(const T& item,
                                        const std::function<bool(const T&, const T&)>& equal = {}) const {
    for (int i = 0; i < ItemCount(); ++i) {
      if (equal ? equal(GetTypedItem(i), item) : GetTypedItem(i) == item) return i;
    }
    return -1;
  }
  [[nodiscard]] bool IsSelected(const T& item) const { return ItemIndex() == GetIndexOfTypedItem(item); }
  [[nodiscard]] int ItemCount() const { return fCached ? static_cast<int>(fCache.size()) : count(); }

  [[nodiscard]] QString Text() const { return fCached ? fCachedText : currentText(); }
  void SetText(const QString& value) {
    if (fCached) {
      fCachedText = value;
      fCachedIndex = IndexOf(value);
    } else if (isEditable()) {
      setEditText(value);
    } else {
      setCurrentIndex(IndexOf(value));
    }
  }
  [[nodiscard]] int ItemIndex() const { return fCached ? fCachedIndex : currentIndex(); }
  void SetItemIndex(const int value) {
    if (!fCached) {
      setCurrentIndex(value);
      return;
    }
    fCachedIndex = value;
    if (value >= 0 && value < static_cast<int>(fCache.size())) fCachedText = fCache[static_cast<std::size_t>(value)].first;
  }
  [[nodiscard]] bool IsCached() const noexcept { return fCached; }
  // Moves a non-empty cache into the list, for good.
  void FlushCache() {
    if (!fCached || fCache.empty()) return;
    fCached = false;
    std::vector<std::pair<QString, T>> cache = std::move(fCache);
    fCache.clear();
    {
      const QSignalBlocker blocker(this);
      for (auto& entry : cache) AddToList(entry.first, std::move(entry.second));
    }
    if (fCachedIndex >= 0) {
      setCurrentIndex(fCachedIndex);
    } else if (!fCachedText.isEmpty()) {
      SetText(fCachedText);
    }
  }

  void showPopup() override {
    FlushCache();
    TQelComboBox::showPopup();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    FlushCache();
    TQelComboBox::paintEvent(event);
  }

 private:
  [[nodiscard]] int CachedIndexOfExact(const QString& key) const {
    for (std::size_t i = 0; i < fCache.size(); ++i) {
      if (fCache[i].first == key) return static_cast<int>(i);
    }
    return -1;
  }
  // Values stay with the combo for its lifetime, also when their item goes.
  void AddToList(const QString& text, T item) {
    fValues.push_back(std::make_unique<T>(std::move(item)));
    addItem(text, QVariant::fromValue(static_cast<qlonglong>(fValues.size() - 1)));
  }

  bool fCached = true;
  std::vector<std::pair<QString, T>> fCache;
  std::vector<std::unique_ptr<T>> fValues;
  int fCachedIndex = -1;
  QString fCachedText;
};

}  // namespace qel
