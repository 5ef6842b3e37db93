#pragma once
// The entry of a keyed size array: a size record with a display name, whose
// counters many scanning threads add to at once while the views read them.

#include <cstdint>
#include <mutex>
#include <string>

#include "columns/ShellColumnId.h"
#include "model/SizeData.h"

namespace qel {

// The name may differ from the array's key: a lower-cased key keeps the text
// that created its entry as the name. Each counter is read and changed
// atomically on its own; a reader may see an addition that has changed one
// counter and not yet the next.
class TNamedSizeData : public TBasicSizeData {
 public:
  explicit TNamedSizeData(std::string name = {});

  [[nodiscard]] std::string GetName() const;

  // vt_Name gives the name; every other column the record's own text.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;

  void SetSize(std::int64_t value) override;
  [[nodiscard]] std::int64_t GetSize() const override;
  void SetAllocated(std::int64_t value) override;
  [[nodiscard]] std::int64_t GetAllocated() const override;
  void SetFiles(std::int64_t value) override;
  [[nodiscard]] std::int64_t GetFiles() const override;
  // One atomic addition (subtraction) per counter.
  void Add(const IBasicSizeData& other) override;
  void Sub(const IBasicSizeData& other) override;
  void Reset(std::int64_t value) override;

  // The counters of the source; the name too when the source is named.
  void Assign(const IBasicSizeData& source);

 private:
  // The three counters as one plain record, for the column texts and values
  // that read several of them.
  [[nodiscard]] TBasicSizeData Snapshot() const;

  mutable std::mutex fNameLock;
  std::string fName;
};

}  // namespace qel
