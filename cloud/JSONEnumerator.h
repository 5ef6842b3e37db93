#pragma once
// The enumerator over one JSON answer of a search service: each element of
// one array inside the answer is one item, and each column of an item is
// read from the item's object at the JSON path of the column. A derived
// class says where the array lies, how an element becomes an item and which
// path holds a column; the defaults fit the answers of Microsoft Graph's
// search. TJSONMapper holds the default table of columns and field names.

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "columns/ShellColumnId.h"
#include "enumerators/HierarchicalEnumeratorBase.h"

namespace qel {

class TJSONMapper {
 public:
  TJSONMapper() = delete;

  // The field name of the column; empty when the table has none.
  [[nodiscard]] static std::string GetField(const TShellColumnId& metaData);
  // The first column (in table order) whose field is the name in any letter
  // case; the empty column id when none is.
  [[nodiscard]] static TShellColumnId GetMetaData(std::string_view field);
};

class TQelJSONEnumerator : public TBaseHierarchicalEnumerator {
 public:
  // The answer may be empty (no hits); it must outlive the enumerator.
  explicit TQelJSONEnumerator(nlohmann::json* answer,
                              THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty());

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;
  // The topmost root of the current item's full path.
  [[nodiscard]] std::string GetEnumeratedPath() const override;
  bool Next() override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override { return nullptr; }
  [[nodiscard]] std::string GetObjectName() const override;
  // The item's path; its name alone without one.
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }
  [[nodiscard]] std::int64_t GetSize() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;

  // The JSON path of the column inside an item; empty when it has none.
  [[nodiscard]] virtual std::string MetadataToField(const TShellColumnId& column) const;
  // The JSON path of the array of items in the answer.
  [[nodiscard]] virtual std::string GetResultListPath() const;
  // The item of one array element; may take the element's content (the
  // list is made once per answer). EJSONException when it has none.
  [[nodiscard]] virtual nlohmann::json CreateResultItem(nlohmann::json& element) const;

 protected:
  // The item at the current index; EArgumentOutOfRangeException outside the list.
  [[nodiscard]] const nlohmann::json& CurrentItem() const;
  [[nodiscard]] std::size_t ResultCount() const { return ResultList().size(); }
  // Forgets the items; the next read makes them again from the answer.
  void ClearResultList() { fResultList.reset(); }
  // The next Next goes to the first item of the new answer.
  void SetAnswer(nlohmann::json* answer) {
    fJSONToEnumerate = answer;
    fCurrentIndex = -1;
    ClearResultList();
  }
  // The position in the answer's list; -1 before the first item.
  [[nodiscard]] std::int64_t CurrentIndex() const noexcept { return fCurrentIndex; }

  // The current item's value at the column's path.
  [[nodiscard]] bool TryReadText(const TShellColumnId& column, std::string& value) const;
  [[nodiscard]] bool TryReadInt64(const TShellColumnId& column, std::int64_t& value) const;
  // An ISO 8601 text as a file time.
  [[nodiscard]] std::optional<TQelFileTime> TryReadFileTime(const TShellColumnId& column) const;

 private:
  [[nodiscard]] const std::vector<nlohmann::json>& ResultList() const;

  nlohmann::json* fJSONToEnumerate;
  std::int64_t fCurrentIndex = -1;
  mutable std::optional<std::vector<nlohmann::json>> fResultList;
};

}  // namespace qel
