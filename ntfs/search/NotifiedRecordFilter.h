#pragma once
// A search work item over a root that is being filled subscribes to the
// root's dictionaries before it copies them, so that no record added
// meanwhile is missed; a record added in that moment is then both in the
// copy and notified. This filter remembers what the copies held and lets a
// notified record through only when the copy did not hold it (same record
// number, parent and name). Records notified before the copy of their kind
// is in hand wait until it is.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/containers/DictionaryInterfaces.h"
#include "ntfs/IndexDictionaries.h"
#include "ntfs/MftItemData.h"

namespace qel {

class TNotifiedRecordFilter {
 public:
  using TRelease = std::function<void(const TMftItemData&)>;

  // The records of the file copy; the copy stays alive with the filter.
  // Records that waited for it and that it does not hold are handed to
  // pRelease, on the calling thread.
  void SetFiles(std::shared_ptr<const TMftFileSnapshot> pSnapshot, const TRelease& pRelease);
  // The same for the folder copy.
  void SetFolders(std::shared_ptr<const std::vector<TPair<std::int64_t, TMftHardlinkData>>> pFolders,
                  const TRelease& pRelease);
  // True when the record is to be tested now; false when its copy held it or
  // when it waits for its copy.
  [[nodiscard]] bool Admit(const TMftItemData& pRecord);

 private:
  struct TKey {
    std::int64_t Record;
    std::int64_t Parent;
    std::string_view Name;
    friend bool operator==(const TKey&, const TKey&) = default;
  };
  struct TKeyHash {
    [[nodiscard]] std::size_t operator()(const TKey& key) const noexcept;
  };
  struct TKind {
    bool Known = false;
    std::unordered_set<TKey, TKeyHash> Held;
    std::vector<TMftItemData> Waiting;
  };

  [[nodiscard]] static TKey KeyOf(const TMftItemData& pRecord) noexcept;
  // Takes the waiting records out that the copy does not hold; under fLock.
  [[nodiscard]] static std::vector<TMftItemData> Settle(TKind& pKind);

  std::mutex fLock;
  TKind fFiles;
  TKind fFolders;
  std::shared_ptr<const TMftFileSnapshot> fSnapshot;
  std::shared_ptr<const std::vector<TPair<std::int64_t, TMftHardlinkData>>> fFolderCopy;
};

}  // namespace qel
