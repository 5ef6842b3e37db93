#pragma once
// One search request: the query, the exclude and content filters (expression
// trees), the search paths, the search flags and the filter flags. The
// search-box presenter makes one per search and hands it to the engine, which
// keeps it as the current request; the work items read it and derive their
// own expression from it. The engine never edits a request's filters, but its
// work items change the flags while others read them, so both flag sets are
// atomic.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Core.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/containers/ListInterfaces.h"
#include "filters/ExpressionInterfaces.h"

namespace qel {

QEL_ENUM(TSearchFlag, WaitForMft, MatchNormalizedText, MultiThreading);
using TSearchFlags = EnumSet<TSearchFlag>;

// Held in 32 bits, member n at bit n.
QEL_ENUM(TSearchFilterFlag, FilesFilter, FoldersFilter, ExcludeSubfolderFilter, FileGroupFilter, MinSizeFilter,
         MaxSizeFilter, DateAccessedFilter, DateCreatedFilter, DateModifiedFilter, FileContentFilter,
         CustomExcludeFilter, RegexSearch, LocalDrive, NetworkDrive, ExternalDrive, Sharepoint, IndexServer, NoResults);
using TSearchFilterFlags = EnumSet<TSearchFilterFlag>;

using TSearchPaths = std::shared_ptr<IConcurrentList<std::string>>;

// Which filter GetFilter hands out.
enum class TMftSearchFilterKind : int { Search = 0, Exclude = 1, Evaluated = 2 };

class IMftSearchOptions : public virtual IInterface {
 public:
  // Search: the query; Exclude: the exclude filter; Evaluated: what a search
  // tests (see TMftSearchOptions); any other kind: empty.
  [[nodiscard]] virtual TExpressionPtr GetFilter(int pKind) const = 0;
  [[nodiscard]] TExpressionPtr GetFilter(TMftSearchFilterKind pKind) const { return GetFilter(static_cast<int>(pKind)); }
  // The request's own list: changing it changes the request.
  [[nodiscard]] virtual TSearchPaths GetSearchPaths() const = 0;
  virtual void SetFlags(TSearchFlags pFlags) = 0;
  [[nodiscard]] virtual TSearchFlags GetFlags() const = 0;
  // Adds the flag to the set atomically (work items of one search race here).
  virtual void IncludeFlag(TSearchFlag pFlag) = 0;
  // Joins the content filter to each active content test of the tree, unless
  // the tree already limits the file type; then flattens the tree, cheapest
  // tests first.
  virtual void MergeContentFilter(const std::shared_ptr<IMultiExpression>& pExpression) = 0;
  virtual void SetFilterFlags(TSearchFilterFlags pFlags) = 0;
  [[nodiscard]] virtual TSearchFilterFlags GetFilterFlags() const = 0;
  virtual void IncludeFilterFlag(TSearchFilterFlag pFlag) = 0;
  // A copy with cloned filters, the same search-path list and the same flags.
  [[nodiscard]] virtual std::shared_ptr<IMftSearchOptions> Clone() const = 0;
};

class TMftSearchOptions : public TInterfacedObject, public virtual IMftSearchOptions {
 public:
  // An empty AND as query, no other filter, no paths, no flags.
  TMftSearchOptions();
  TMftSearchOptions(TExpressionPtr pSearchFilter, TExpressionPtr pExcludeFilter, TExpressionPtr pContentFilter,
                    TSearchPaths pSearchPaths, TSearchFlags pFlags, TSearchFilterFlags pFilterFlags);

  using IMftSearchOptions::GetFilter;
  // Evaluated: a new clone of the query with the exclude filter itself added
  // as one more child; empty when there is no query.
  [[nodiscard]] TExpressionPtr GetFilter(int pKind) const override;
  [[nodiscard]] TSearchPaths GetSearchPaths() const override { return fSearchPaths; }
  void SetFlags(TSearchFlags pFlags) override { fFlags.store(pFlags.Bits()); }
  [[nodiscard]] TSearchFlags GetFlags() const override { return TSearchFlags::FromBits(fFlags.load()); }
  void IncludeFlag(TSearchFlag pFlag) override;
  void MergeContentFilter(const std::shared_ptr<IMultiExpression>& pExpression) override;
  void SetFilterFlags(TSearchFilterFlags pFlags) override { fFilterFlags.store(static_cast<std::uint32_t>(pFlags.Bits())); }
  [[nodiscard]] TSearchFilterFlags GetFilterFlags() const override {
    return TSearchFilterFlags::FromBits(fFilterFlags.load());
  }
  void IncludeFilterFlag(TSearchFilterFlag pFlag) override;
  [[nodiscard]] std::shared_ptr<IMftSearchOptions> Clone() const override;

  // Some active node of the tree limits the file type: an exact string test
  // (no subclass) that is not negative and whose value has an extension, or
  // a file-type group test that is not negative.
  [[nodiscard]] static bool HasFileTypeLimitation(const TExpressionPtr& pExpression);

 private:
  void MergeInto(IMultiExpression& pExpression) const;

  const TExpressionPtr fSearchFilter;
  const TExpressionPtr fExcludeFilter;
  const TExpressionPtr fContentFilter;
  const TSearchPaths fSearchPaths;
  std::atomic<std::uint64_t> fFlags;
  std::atomic<std::uint32_t> fFilterFlags;
};

// The member's bit of the 32-bit set is 1 (ordinals above 31 never are).
[[nodiscard]] bool HasSearchFilterFlag(TSearchFilterFlags pFlags, TSearchFilterFlag pFlag) noexcept;
// Bits 0 to 17 of the set, for the usage statistics of a search.
[[nodiscard]] std::uint32_t SearchFilterFlagsToCardinal(TSearchFilterFlags pFlags) noexcept;

}  // namespace qel
