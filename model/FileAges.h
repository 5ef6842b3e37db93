#pragma once
// File ages: age classes of items by one of their dates, given by an
// ascending list of boundaries in days (1, 7, 30, 182, 365, 730, unlimited).
// Interval i holds the ages above boundary i - 1 up to boundary i. Each
// interval has a caption ("1 week - 1 month", "> 2 years"), a colour on a
// green-to-red gradient and a cut-off date. The list is kept as a
// ";"-separated text of days or read from the attributes of an XML element.

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/containers/Enumerable.h"
#include "core/dates/DateTypes.h"
#include "core/text/DateTimeConvert.h"
#include "options/common/Colors.h"

namespace qel {

using TInt64Enumerable = IEnumerable<std::int64_t>;

// A list of 64-bit integers kept in ascending order, enumerated in that order.
class IIntegerList : public virtual TInt64Enumerable {
 public:
  // Makes the list hold the values (how exactly depends on the list).
  virtual void Assign(const std::shared_ptr<TInt64Enumerable>& value) = 0;
  // Inserts at its sorted place; always -1.
  virtual int Add(std::int64_t value) = 0;
  [[nodiscard]] virtual int GetCount() const = 0;
  // The values joined by ";" ("1;7;30"); empty for an empty list.
  [[nodiscard]] virtual std::string GetAsString() const = 0;
  virtual void SetAsString(std::string_view value) = 0;
  // EArgumentOutOfRangeException outside 0 to Count - 1.
  [[nodiscard]] virtual std::int64_t GetItem(int index) const = 0;
  // The same values in the same order.
  [[nodiscard]] virtual bool EqualsTo(const std::shared_ptr<TInt64Enumerable>& other) const = 0;
};

// {516AB643-0252-42B7-A1F4-54643E13A3F9}
class IFileAges : public virtual IIntegerList {
 public:
  static constexpr std::string_view kGuid = "{516AB643-0252-42B7-A1F4-54643E13A3F9}";

  // The caption of the interval ("1 day - 1 week").
  [[nodiscard]] virtual std::string GetLabel(int index) const = 0;
  [[nodiscard]] virtual TColor GetColor(int index) const = 0;
  // The date an item must be younger than to fall into the interval.
  [[nodiscard]] virtual TDateTime FileAgeFromNow(int index) const = 0;
  // The interval of an age in days.
  [[nodiscard]] virtual int GetIndexOfMatchingInterval(std::int64_t value) const = 0;
};

class TIntegerList : public TInterfacedObject, public virtual IIntegerList {
 public:
  TIntegerList() = default;
  // A copy through this class's Assign.
  explicit TIntegerList(const std::shared_ptr<TInt64Enumerable>& copyFrom);

  [[nodiscard]] std::shared_ptr<IEnumerator<std::int64_t>> GetEnumerator() override;

  // Clears the list, then adds every value.
  void Assign(const std::shared_ptr<TInt64Enumerable>& value) override;
  // A value already present is left out unless duplicates are allowed.
  int Add(std::int64_t value) override;
  [[nodiscard]] int GetCount() const override { return static_cast<int>(fItems.size()); }
  [[nodiscard]] std::string GetAsString() const override;
  // Clears the list and adds each part of the text split at ";" (a part in
  // double quotes may hold ";"). A part that is no integer is left out and
  // its conversion error written to the event log.
  void SetAsString(std::string_view value) override;
  [[nodiscard]] std::int64_t GetItem(int index) const override;
  [[nodiscard]] bool EqualsTo(const std::shared_ptr<TInt64Enumerable>& other) const override;

  [[nodiscard]] bool Contains(std::int64_t value) const;
  void Clear() noexcept { fItems.clear(); }
  [[nodiscard]] const std::vector<std::int64_t>& ToArray() const noexcept { return fItems; }

  [[nodiscard]] bool GetAllowDuplicates() const noexcept { return fAllowDuplicates; }
  void SetAllowDuplicates(bool value) noexcept { fAllowDuplicates = value; }

 protected:
  // EArgumentOutOfRangeException "List index out of bounds (index)".
  void CheckIndex(int index) const;
  // Every value of an enumerable, read before the list changes (it may be the list itself).
  [[nodiscard]] static std::vector<std::int64_t> CollectValues(const std::shared_ptr<TInt64Enumerable>& value);
  // Removes the first equal value.
  void RemoveValue(std::int64_t value);

 private:
  std::vector<std::int64_t> fItems;
  bool fAllowDuplicates = true;
};

// A list of interval boundaries: each value once, a colour per interval.
class TDistributionList : public TIntegerList {
 public:
  TDistributionList() = default;
  explicit TDistributionList(const std::shared_ptr<TInt64Enumerable>& copyFrom);

  // Makes the list the set of the values with the fewest changes: values
  // missing from it go, new ones are added, the others stay. Raises
  // EInvalidArgumentValue when that leaves the list empty.
  void Assign(const std::shared_ptr<TInt64Enumerable>& value) override;

  // The gradient colour of the interval, from green for the first to red for
  // the last.
  [[nodiscard]] virtual TColor GetColor(int index) const;
  [[nodiscard]] virtual std::string GetLabel(int index) const = 0;
};

class TFileAges : public TDistributionList, public virtual IFileAges {
 public:
  // Empty, or with the default boundaries 1, 7, 30, 182, 365, 730 and
  // 2147483647 (no upper limit).
  explicit TFileAges(bool initWithDefaultValues = false);
  // A set copy of the values.
  explicit TFileAges(const std::shared_ptr<TInt64Enumerable>& copyFrom);

  // The boundaries named by the attributes "Days_<days>" (in any case; their
  // values are not read). Raises EInvalidArgumentValue when there is none,
  // EConvertError for a suffix that is no integer.
  [[nodiscard]] static std::shared_ptr<IFileAges> CreateFromXML(pugi::xml_node pAttributes);

  // Raises EInvalidArgumentValue when no part of the text is a number.
  void SetAsString(std::string_view value) override;

  // The caption of boundary i, or of an interval between two boundaries
  // ("1 week - 1 month"); the last interval reads "> " and the boundary
  // before it.
  [[nodiscard]] std::string GetLabel(int index) const override;
  [[nodiscard]] TColor GetColor(int index) const override { return TDistributionList::GetColor(index); }
  // Now for a negative index; else today (midnight) minus the boundary's
  // days, and 0 (no date) where that lies before the start of the date count.
  [[nodiscard]] TDateTime FileAgeFromNow(int index) const override;
  // The first interval whose boundary is at least the value; the last one
  // when the value is above every boundary.
  [[nodiscard]] int GetIndexOfMatchingInterval(std::int64_t value) const override;

  // "1 day", "2 weeks", "6 months", "1 year" (translated).
  [[nodiscard]] static std::string FileAgeLabelFromDays(int days);
  // The translated name of a date; empty for dtNone.
  [[nodiscard]] static std::string DateTypeToStr(TDateType value);
};

}  // namespace qel
