#pragma once
// File-type groups: named sets of file masks ("Images" = "*.bmp;*.jpg;...")
// behind the file-group filter, the "File Group" pattern target and the
// file-group expressions; each group also gives an icon for menus and lists.
// Also the lists of groups, the two built-in tables and the provider through
// which other units find the current groups.
//
// Threads: groups and lists are built and edited on the main thread. Search
// threads read them (FindGroup, IndexOfMatchingGroup, a group's masks) while
// nothing edits them; the mask lists compile once and are then shared.

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/xml/OptionsReaderWriter.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/RTTIUtils.h"
#include "filters/Patterns.h"

namespace qel {

class IFileTypeGroup : public virtual IInterface {
 public:
  // The name of the group's mask list.
  [[nodiscard]] virtual const std::string& GetCaption() const = 0;
  virtual void SetCaption(const std::string& Value) = 0;
  [[nodiscard]] virtual const std::string& GetDescription() const = 0;
  virtual void SetDescription(const std::string& Value) = 0;
  // The next GetSystemIconIndex asks the system image list again.
  virtual void ResetSystemIconIndex() = 0;
  // The masks hold the entry "*".
  [[nodiscard]] virtual bool IsAllFiles() const = 0;
  // The small system icon that stands for the group, looked up once and
  // cached: the icon of ExtensionForIcon when there is one, else that of the
  // first mask the image list knows, else the generic file icon. Never fails.
  [[nodiscard]] virtual int GetSystemIconIndex() const = 0;
  // A mask or file name whose icon stands for the group ("*.wav"); may be empty.
  [[nodiscard]] virtual const std::string& GetExtensionForIcon() const = 0;
  // The group's own mask list, not a copy.
  [[nodiscard]] virtual TPatterns& GetPatterns() = 0;
  [[nodiscard]] virtual const TPatterns& GetPatterns() const = 0;
};

using TFileTypeGroupArray = std::vector<std::shared_ptr<IFileTypeGroup>>;

// The order of a list's parameterless Sort.
class IFileTypeGroupComparer : public virtual IInterface {
 public:
  // Negative, 0 or positive as pLeft sorts before, with or after pRight.
  [[nodiscard]] virtual int Compare(const IFileTypeGroup& pLeft, const IFileTypeGroup& pRight) const = 0;
};

// A list of groups held by reference. Indexes are signed: reading an item
// takes the absolute value of the index; a position outside the list raises
// EArgumentOutOfRangeException, a missing group EArgumentNilException.
class IFileTypeGroups : public virtual IInterface {
 public:
  // --- the list ---
  [[nodiscard]] virtual int Count() const = 0;
  [[nodiscard]] virtual std::shared_ptr<IFileTypeGroup> GetItem(int index) const = 0;
  // Replaces the group at the index.
  virtual void SetItem(int index, const std::shared_ptr<IFileTypeGroup>& pGroup) = 0;
  // Appends; returns the new group's index.
  virtual int Add(const std::shared_ptr<IFileTypeGroup>& pGroup) = 0;
  // index may be Count (appends).
  virtual void Insert(int index, const std::shared_ptr<IFileTypeGroup>& pGroup) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  // By reference; -1 when the group is not in the list.
  [[nodiscard]] virtual int IndexOf(const std::shared_ptr<IFileTypeGroup>& pGroup) const = 0;
  [[nodiscard]] virtual bool Contains(const std::shared_ptr<IFileTypeGroup>& pGroup) const = 0;
  // By the comparer the list was created with.
  virtual void Sort() = 0;
  // The groups in list order, as they are when called.
  [[nodiscard]] virtual TFileTypeGroupArray ToArray() const = 0;

  // --- groups ---
  // Inserts before the last group (the catch-all group of the standard
  // table); into an empty list as the first.
  virtual void AddGroupBeforeLast(const std::shared_ptr<IFileTypeGroup>& pGroup) = 0;
  // The first group whose caption equals pCaption, ignoring the case of A to
  // Z; none when no group has it.
  [[nodiscard]] virtual std::shared_ptr<IFileTypeGroup> FindGroup(std::string_view pCaption) const = 0;
  // The index of the first group whose masks match the name; 0 also when
  // none does.
  [[nodiscard]] virtual int IndexOfMatchingGroup(std::string_view pFileName) const = 0;
  // The list becomes independent copies of pSource's groups (caption,
  // description, icon extension and masks); empty for none.
  virtual void AssignGroups(const IFileTypeGroups* pSource) = 0;
  // Same count, and every group of pOther is in this list (same references).
  [[nodiscard]] virtual bool SameGroups(const IFileTypeGroups* pOther) const = 0;
};

// The source of the current groups (the options' file-type groups),
// registered in the service container by the options layer.
class IFileTypeGroupsProvider : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::shared_ptr<IFileTypeGroups> GetFileTypeGroups() = 0;
};

// The current groups of the provider registered in the service container;
// none while no provider is registered (or it has no groups).
[[nodiscard]] std::shared_ptr<IFileTypeGroups> CurrentFileTypeGroups();

class TFileTypeGroup : public TInterfacedObject, public virtual IFileTypeGroup {
 public:
  // The masks text is split as the mask lists split typed texts (";", ","
  // and tabs separate, empty parts and repeats are dropped).
  TFileTypeGroup(const std::string& pCaption, std::string_view pPatterns, const std::string& pDescription,
                 const std::string& pExtensionForIcon);

  [[nodiscard]] const std::string& GetCaption() const override { return fPatterns->Name(); }
  void SetCaption(const std::string& Value) override { fPatterns->SetName(Value); }
  [[nodiscard]] const std::string& GetDescription() const override { return fDescription; }
  void SetDescription(const std::string& Value) override { fDescription = Value; }
  void ResetSystemIconIndex() override { fSystemIconIndex.store(-1, std::memory_order_relaxed); }
  [[nodiscard]] bool IsAllFiles() const override;
  [[nodiscard]] int GetSystemIconIndex() const override;
  [[nodiscard]] const std::string& GetExtensionForIcon() const override { return fExtensionForIcon; }
  [[nodiscard]] TPatterns& GetPatterns() override { return *fPatterns; }
  [[nodiscard]] const TPatterns& GetPatterns() const override { return *fPatterns; }

 private:
  [[nodiscard]] int LookUpSystemIconIndex() const;

  std::string fDescription;
  // -1 until looked up.
  mutable std::atomic<int> fSystemIconIndex{-1};
  std::string fExtensionForIcon;
  const std::shared_ptr<TPatterns> fPatterns;
};

// Groups in the order of their captions, ignoring case (the code points
// below 256 folded through the Latin-1 table, the others by code; on a
// common beginning the shorter caption first).
class TFileTypeGroupComparer : public TInterfacedObject, public virtual IFileTypeGroupComparer {
 public:
  [[nodiscard]] int Compare(const IFileTypeGroup& pLeft, const IFileTypeGroup& pRight) const override;
};

// Stored as a section naming the list's class, with one "Item" per group
// holding "Caption", "Description", "ExtensionForIcon" and the masks as the
// string list "Patterns"; the icon index is not stored. Reading replaces the
// groups (a missing section leaves them and answers false).
class TFileTypeGroups : public TQELSerializableObject, public virtual IFileTypeGroups {
  QEL_PERSISTENT_CLASS(TFileTypeGroups, TQELSerializableObject)

 public:
  static void DeclareProperties(TPropertyTable<TFileTypeGroups>&) {}

  // Without a comparer, Sort orders by caption (TFileTypeGroupComparer).
  explicit TFileTypeGroups(std::shared_ptr<IFileTypeGroupComparer> pComparer = nullptr);

  // A new group, appended.
  std::shared_ptr<IFileTypeGroup> AddGroup(const std::string& pCaption, std::string_view pPatterns,
                                           const std::string& pDescription, const std::string& pExtensionForIcon);

  // --- IFileTypeGroups ---
  [[nodiscard]] int Count() const override { return static_cast<int>(fGroups.size()); }
  [[nodiscard]] std::shared_ptr<IFileTypeGroup> GetItem(int index) const override;
  void SetItem(int index, const std::shared_ptr<IFileTypeGroup>& pGroup) override;
  int Add(const std::shared_ptr<IFileTypeGroup>& pGroup) override;
  void Insert(int index, const std::shared_ptr<IFileTypeGroup>& pGroup) override;
  void Delete(int index) override;
  void Clear() override { fGroups.clear(); }
  [[nodiscard]] int IndexOf(const std::shared_ptr<IFileTypeGroup>& pGroup) const override;
  [[nodiscard]] bool Contains(const std::shared_ptr<IFileTypeGroup>& pGroup) const override {
    return IndexOf(pGroup) >= 0;
  }
  void Sort() override;
  [[nodiscard]] TFileTypeGroupArray ToArray() const override { return fGroups; }
  void AddGroupBeforeLast(const std::shared_ptr<IFileTypeGroup>& pGroup) override;
  [[nodiscard]] std::shared_ptr<IFileTypeGroup> FindGroup(std::string_view pCaption) const override;
  [[nodiscard]] int IndexOfMatchingGroup(std::string_view pFileName) const override;
  void AssignGroups(const IFileTypeGroups* pSource) override;
  [[nodiscard]] bool SameGroups(const IFileTypeGroups* pOther) const override;

  // --- IQELSerializable ---
  void WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) override;
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

 private:
  // The position of an existing group; raises for any other.
  [[nodiscard]] std::size_t CheckedPosition(int index) const;

  std::shared_ptr<IFileTypeGroupComparer> fComparer;
  TFileTypeGroupArray fGroups;
};

// One row of a built-in table, as written: caption and description are
// user texts (translated when the group is made), the masks one text, the
// icon extension empty for none.
struct TFileTypeGroupDefinition {
  std::string_view Caption;
  std::string_view Description;
  std::string_view Masks;
  std::string_view ExtensionForIcon;
};

// The built-in groups, ending with the catch-all group "Miscellaneous Files" ("*").
class TStandardFileTypes : public TFileTypeGroups {
  QEL_PERSISTENT_CLASS(TStandardFileTypes, TFileTypeGroups)

 public:
  static void DeclareProperties(TPropertyTable<TStandardFileTypes>&) {}

  explicit TStandardFileTypes(std::shared_ptr<IFileTypeGroupComparer> pComparer = nullptr);

  // The rows in the order they are added, the catch-all group last.
  [[nodiscard]] static std::span<const TFileTypeGroupDefinition> Definitions();
};

// The product's default groups; there is no catch-all group among them.
// (The product's options are their natural home; they live here beside the
// standard table until the product-options library exists.)
class TVZFileTypes : public TFileTypeGroups {
  QEL_PERSISTENT_CLASS(TVZFileTypes, TFileTypeGroups)

 public:
  static void DeclareProperties(TPropertyTable<TVZFileTypes>&) {}

  explicit TVZFileTypes(std::shared_ptr<IFileTypeGroupComparer> pComparer = nullptr);

  [[nodiscard]] static std::span<const TFileTypeGroupDefinition> Definitions();
};

}  // namespace qel
