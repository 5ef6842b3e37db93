#pragma once
// The inner nodes of a filter tree: AND and OR over child expressions. Both
// try their children in stored order (Flatten with sorting puts cheap tests
// first), stop as early as their meaning allows and pass NeverMatch up when
// nothing below a folder can match.

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/threading/AtomicInterface.h"
#include "core/threading/ThreadingTypes.h"
#include "filters/Expressions.h"

namespace qel {

class TNameMatcherCompiler;

class TMultiExpression : public TBaseExpression,
                         public virtual ICancellationToken,
                         public virtual IExpressionEnumerable,
                         public virtual IMultiExpression {
  QEL_PERSISTENT_CLASS(TMultiExpression, TBaseExpression)

 public:
  static void DeclareProperties(TPropertyTable<TMultiExpression>&) {}

  // A new node of the class holding every present expression, in order.
  template <class TNode>
  [[nodiscard]] static std::shared_ptr<IMultiExpression> Combine(std::initializer_list<TExpressionPtr> pExpressions) {
    auto node = New<TNode>();
    for (const TExpressionPtr& expression : pExpressions) {
      if (expression) node->Add(expression);
    }
    return node;
  }

  // --- IMultiExpression ---
  // A missing child raises EInvalidArgumentValue; duplicates are allowed.
  void Add(const TExpressionPtr& pExpression) override;
  void Remove(const TExpressionPtr& pExpression) override;
  void Clear() override;
  [[nodiscard]] int Count() const override { return static_cast<int>(fSubExpressions.size()); }
  [[nodiscard]] int ActiveCount() const override { return static_cast<int>(fActiveSubExpressions.size()); }
  void Flatten(bool pSort) override;

  // --- IExpression ---
  // Passes a changed flag to every child.
  void SetActive(bool Value) override;
  // Some child (active or not) is empty.
  [[nodiscard]] bool IsEmpty() const override;
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;
  // The children's texts joined by the translated conjunction in upper case.
  [[nodiscard]] std::string ToString() const override;
  // The children's canonical texts (AND/OR children in brackets), sorted.
  [[nodiscard]] std::string ToCanonicalString() const override;
  [[nodiscard]] std::string ToSearchQuery() const override;
  // The children's keyword queries, joined as ToSearchQuery joins theirs.
  [[nodiscard]] std::string ToKeywordQuery() const override;
  [[nodiscard]] std::string ToJSON() const override;

  // --- ICancellationToken: asks and tells the children that are tokens ---
  [[nodiscard]] bool IsCancellationRequested() const override;
  void Cancel() override;

  // --- IEnumerable: the children as they were when the walk began ---
  [[nodiscard]] std::shared_ptr<IEnumerator<TExpressionPtr>> GetEnumerator() override;

  // --- Options store: the class name and one "Item" section per child; the node's own flag is not stored ---
  void WriteProperties(IOptionsReaderWriter& pWriter, std::string_view pPrefix) override;
  // Children of classes that are not registered, or that read nothing, are left out.
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

 protected:
  TMultiExpression() = default;

  // "AND" or "OR", untranslated.
  [[nodiscard]] virtual std::string_view Conjunction() const = 0;
  // The conjunction as users read it ("And", "Or"), before translation.
  [[nodiscard]] virtual std::string_view ConjunctionWord() const = 0;
  // Runs after every change of the children.
  virtual void ChildrenChanged() {}
  // A new node of this class with the same flag and a copy of every child.
  [[nodiscard]] TExpressionPtr CloneNode() const;

  [[nodiscard]] const TExpressions& SubExpressions() const noexcept { return fSubExpressions; }
  [[nodiscard]] const TExpressions& ActiveSubExpressions() const noexcept { return fActiveSubExpressions; }
  // Some node below this one, active or not, is an OR.
  [[nodiscard]] bool HasOrBelow() const;

 private:
  // Reads the children that Matches tests.
  friend class TNameMatcherCompiler;

  void RebuildActiveList();
  // The active children's non-empty texts of one query form, joined by the
  // conjunction and bracketed; empty when none gave a text.
  [[nodiscard]] std::string JoinChildQueries(std::string (IExpression::*query)() const) const;

  TExpressions fSubExpressions;
  TExpressions fActiveSubExpressions;
};

class TExpressionAnd : public TMultiExpression,
                       public virtual ICloneable<IExpression>,
                       public virtual IExpressionMetaInformation {
  QEL_PERSISTENT_CLASS(TExpressionAnd, TMultiExpression)

 public:
  static void DeclareProperties(TPropertyTable<TExpressionAnd>&) {}

  TExpressionAnd() = default;

  // The first child that does not match ends the test (a NeverMatch is passed
  // up); every active, non-empty child matching gives the joined reason.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  // Adds the argument to this node.
  [[nodiscard]] std::shared_ptr<IMultiExpression> CombineAnd(const TExpressionPtr& pExpression) override;
  // The first four children carry weight, the first one most.
  [[nodiscard]] int Cost() const override;
  void Flatten(bool pSort) override;
  [[nodiscard]] TExpressionPtr Clone() const override { return CloneNode(); }

  [[nodiscard]] bool ExcludesFolders() const override;
  [[nodiscard]] bool RequiresFolderValues() const override;
  [[nodiscard]] bool RequiresLinkAndStreamData() const override;
  [[nodiscard]] bool ChecksParentPaths() const override;

 protected:
  [[nodiscard]] virtual TMatchResultPtr CreateMatchResult(TMatchResults pSubResults) const;
  [[nodiscard]] std::string_view Conjunction() const override { return "AND"; }
  [[nodiscard]] std::string_view ConjunctionWord() const override { return "And"; }
  // Drops the shared reason and works out again whether it may be shared.
  void ChildrenChanged() override;

 private:
  // Without an OR below, every match has the same children matching, so one
  // result serves all as long as their reasons are the ones they keep.
  [[nodiscard]] bool CheckIfCacheAllowed() const;
  // The answer of CheckIfCacheAllowed for the children as they are now,
  // worked out when first needed: a tree built term by term would otherwise
  // be walked again at every term.
  [[nodiscard]] bool CacheAllowed() const;

  static constexpr std::int8_t kCacheUnknown = -1;

  TInstalledOnce<const IMatchResult> fCachedMatchResult;
  // 1 or 0 once worked out, else kCacheUnknown; threads that match at the
  // same time may each work it out, to the same answer. Also 0 once a child
  // answered with a reason made for the item, until the children change.
  mutable std::atomic<std::int8_t> fAllowCache{kCacheUnknown};
};

class TExpressionOr : public TMultiExpression,
                      public virtual ICloneable<IExpression>,
                      public virtual IExpressionMetaInformation {
  QEL_PERSISTENT_CLASS(TExpressionOr, TMultiExpression)

 public:
  static void DeclareProperties(TPropertyTable<TExpressionOr>&) {}

  TExpressionOr() = default;

  // The first matching child's own result; NeverMatch only when every child
  // (active or not) answered it.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  // Adds the argument to this node.
  [[nodiscard]] std::shared_ptr<IMultiExpression> CombineOr(const TExpressionPtr& pExpression) override;
  [[nodiscard]] int Cost() const override;
  [[nodiscard]] TExpressionPtr Clone() const override { return CloneNode(); }

  [[nodiscard]] bool ExcludesFolders() const override;
  [[nodiscard]] bool RequiresFolderValues() const override;
  [[nodiscard]] bool RequiresLinkAndStreamData() const override;
  [[nodiscard]] bool ChecksParentPaths() const override;

 protected:
  [[nodiscard]] std::string_view Conjunction() const override { return "OR"; }
  [[nodiscard]] std::string_view ConjunctionWord() const override { return "Or"; }
};

// Orders expressions by the cost of testing them.
class TExpressionComparer {
 public:
  // -1, 0 or 1.
  [[nodiscard]] static int Compare(const TExpressionPtr& Left, const TExpressionPtr& Right);
};

class TExpressionHelper {
 public:
  TExpressionHelper() = delete;

  // The expression, then each child the same way (depth first, stored order, inactive nodes included).
  static void ForEachExpression(const TExpressionPtr& pExpression, const std::function<void(const TExpressionPtr&)>& pProc);
  // Some node, active itself, tests a file-content column.
  [[nodiscard]] static bool IsFileContentSearchActive(const TExpressionPtr& pExpression);
};

}  // namespace qel
