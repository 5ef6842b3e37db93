#pragma once
// TQelPathList, the list the program keeps sets of folder and file paths
// in (search paths, pinned paths, excluded paths, watched folders): sorted,
// without duplicates, each entry in the unified form of its path, with
// events when entries come and go. TWideStringBuilder makes the
// zero-separated UTF-16 text of such a list that drop and clipboard blocks
// carry.
//
// Paths are Linux paths and compared by their bytes: "/tmp/A" and "/tmp/a"
// are two entries, "/tmp/a/" and "/tmp/a" one. A leading "-" marks an
// excluded path; it stays in front of the unified path ("-/data/x/" is
// kept as "-/data/x").

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// Zero-separated UTF-16 text, grown in steps of 1 MiB.
class TWideStringBuilder {
 public:
  static constexpr std::size_t kAllocBy = 0x100000;  // bytes

  // s (UTF-8) and a terminating zero behind the text so far. With
  // IncludeTrailingZeroCharacter the zero is part of the text; otherwise the
  // next append overwrites it.
  void Append(std::string_view s);
  // Every string in order, then the empty text (one more zero with
  // IncludeTrailingZeroCharacter).
  void Append(std::span<const std::string> strings);

  [[nodiscard]] bool IncludeTrailingZeroCharacter() const noexcept { return fIncludeTrailingZeroCharacter; }
  void SetIncludeTrailingZeroCharacter(bool value) noexcept { fIncludeTrailingZeroCharacter = value; }
  // The buffer; null before the first append.
  [[nodiscard]] const char16_t* StringPointer() const noexcept { return fString.get(); }
  // The bytes of the text.
  [[nodiscard]] std::size_t Size() const noexcept { return fLength * sizeof(char16_t); }
  [[nodiscard]] std::size_t Allocated() const noexcept { return fAllocated; }

 private:
  std::size_t fLength = 0;     // characters used
  std::size_t fAllocated = 0;  // bytes
  std::unique_ptr<char16_t[]> fString;
  bool fIncludeTrailingZeroCharacter = false;
};

class TQelPathList {
  using TBlocks = std::vector<std::vector<std::string>>;

 public:
  // (path, index): after an entry was inserted, before one is deleted.
  using TQelPathListOperation = std::function<void(const std::string& path, int index)>;

  // The entries in order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string*;
    using reference = const std::string&;

    const_iterator() = default;
    const_iterator(const TBlocks* blocks, std::size_t block) : fBlocks(blocks), fBlock(block) {}
    reference operator*() const { return (*fBlocks)[fBlock][fPosition]; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      if (++fPosition == (*fBlocks)[fBlock].size()) {
        ++fBlock;
        fPosition = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const {
      return fBlock == other.fBlock && fPosition == other.fPosition;
    }

   private:
    const TBlocks* fBlocks = nullptr;
    std::size_t fBlock = 0;
    std::size_t fPosition = 0;
  };
  using value_type = std::string;
  using iterator = const_iterator;
  using size_type = std::size_t;

  TQelPathList() = default;
  // Every path added through Add.
  explicit TQelPathList(std::span<const std::string> copyFrom);
  TQelPathList(std::initializer_list<std::string_view> paths);
  // The text split at ";" (blanks do not separate; double quotes enclose an
  // entry that holds ";"), each entry added through Add.
  explicit TQelPathList(std::string_view initialValue);
  // A copy has the entries and flags, not the handlers of the original.
  TQelPathList(const TQelPathList& other);
  TQelPathList& operator=(const TQelPathList& other);
  TQelPathList(TQelPathList&& other) noexcept;
  TQelPathList& operator=(TQelPathList&& other) noexcept;
  virtual ~TQelPathList() = default;

  // Adds the unified path at its sorted place and answers its index; an
  // entry already there is kept and its index answered; -1 when AcceptPath
  // refuses the path.
  int Add(std::string_view path);
  // Adds source[fromIndex..toIndex]; toIndex -1 means the last; nothing when toIndex < fromIndex.
  void AddRange(std::span<const std::string> source, int fromIndex = 0, int toIndex = -1);

  // The index of the unified path, -1 when absent.
  [[nodiscard]] int IndexOfPath(std::string_view path) const;
  [[nodiscard]] bool ContainsPath(std::string_view path) const { return IndexOfPath(path) >= 0; }

  // Deletes the entry of the unified path; false when absent.
  bool Remove(std::string_view path);
  // Remove of every path (all are tried); true when each one was found.
  bool Remove(std::span<const std::string> paths);
  // OnRemove with the entry, then the deletion. Raises
  // EArgumentOutOfRangeException for an index outside the list.
  void Delete(int index);
  // Empties the list without OnRemove.
  void Clear();

  // Every entry lies below path (path + "/" begins it); true for an empty list.
  [[nodiscard]] bool AllItemsSubpathOf(std::string_view path) const;

  // Every entry followed by one zero, then two more zeros (UTF-16); two
  // zeros for an empty list. Valid until the next change of the list.
  [[nodiscard]] const char16_t* StringPointer() const;

  [[nodiscard]] int Count() const noexcept { return static_cast<int>(fCount); }
  [[nodiscard]] std::size_t size() const noexcept { return fCount; }
  [[nodiscard]] bool empty() const noexcept { return fCount == 0; }
  // Raises EArgumentOutOfRangeException for an index outside the list.
  [[nodiscard]] const std::string& operator[](int index) const;
  [[nodiscard]] const_iterator begin() const noexcept { return {&fBlocks, 0}; }
  [[nodiscard]] const_iterator end() const noexcept { return {&fBlocks, fBlocks.size()}; }
  // The entries in order.
  [[nodiscard]] std::vector<std::string> Strings() const { return {begin(), end()}; }

  [[nodiscard]] bool CheckIfExists() const noexcept { return fCheckIfExists; }
  void SetCheckIfExists(bool value) noexcept { fCheckIfExists = value; }
  // Set once a network path was added; never cleared.
  [[nodiscard]] bool ContainsNetworkPath() const noexcept { return fContainsNetworkPath; }

  void SetOnAdd(TQelPathListOperation handler) { fOnAdd = std::move(handler); }
  void SetOnRemove(TQelPathListOperation handler) { fOnRemove = std::move(handler); }
  // Events fire only while no skip is open.
  void BeginSkipEvents() noexcept { ++fSkipEvents; }
  void EndSkipEvents() noexcept { --fSkipEvents; }

  // The entries are equal.
  [[nodiscard]] bool operator==(const TQelPathList& other) const;

 protected:
  // The form every entry is stored and looked up in.
  [[nodiscard]] virtual std::string PreparePath(std::string_view path) const;
  // May the (prepared) path be added: with CheckIfExists only existing paths.
  [[nodiscard]] virtual bool AcceptPath(const std::string& path) const;
  virtual void DoAdd(const std::string& path, int index);
  virtual void DoRemove(const std::string& path, int index);

 private:
  // Where a prepared path is or would be inserted.
  struct TPlace {
    std::size_t Block = 0;
    std::size_t Position = 0;
    int Index = 0;
    bool Found = false;
  };
  [[nodiscard]] TPlace Locate(const std::string& text) const;
  void EraseAt(const TPlace& place);
  void CheckIndex(int index) const;
  void Changed() noexcept { fWideStringBuilder.reset(); }

  // The entries sorted by their bytes, in consecutive blocks of at most
  // kMaxBlockSize, so that an insertion or deletion moves the entries of one
  // block rather than of the whole list. No block is empty.
  static constexpr std::size_t kMaxBlockSize = 512;
  TBlocks fBlocks;
  std::size_t fCount = 0;
  mutable std::unique_ptr<TWideStringBuilder> fWideStringBuilder;
  bool fCheckIfExists = false;
  bool fContainsNetworkPath = false;
  TQelPathListOperation fOnAdd;
  TQelPathListOperation fOnRemove;
  int fSkipEvents = 0;
};

}  // namespace qel
