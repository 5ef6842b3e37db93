#pragma once
// The bases of every filter expression: the active flag, equality,
// combination into AND/OR, persistence and cost (TBaseExpression), the
// negation flag (TNegatableExpression), and the tested column with its cached
// match reason (TMetaDataExpression).
//
// Threads: a tree is built (or read) before a search and only read while
// items are tested; the one thing written then is a column expression's match
// reason, installed once by the first thread that needs it.

#include <cstdint>
#include <memory>
#include <string>

#include "columns/Attributes.h"
#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/threading/AtomicInterface.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/RTTIUtils.h"
#include "filters/ExpressionInterfaces.h"

namespace qel {

class TBaseExpression : public TQELSerializableObject,
                        public virtual IExpression,
                        public std::enable_shared_from_this<TBaseExpression> {
  QEL_PERSISTENT_CLASS(TBaseExpression, TQELSerializableObject)

 public:
  static void DeclareProperties(TPropertyTable<TBaseExpression>& table);

  void SetActive(bool Value) override { fActive = Value; }
  [[nodiscard]] bool GetActive() const override { return fActive; }
  [[nodiscard]] bool IsEmpty() const override { return false; }
  // A new AND (OR) of this node and the argument; a missing argument is left out.
  [[nodiscard]] std::shared_ptr<IMultiExpression> CombineAnd(const TExpressionPtr& pExpression) override;
  [[nodiscard]] std::shared_ptr<IMultiExpression> CombineOr(const TExpressionPtr& pExpression) override;
  [[nodiscard]] std::string ToXMLString() const override;
  // The search query: the leaves already quote what the user typed.
  [[nodiscard]] std::string ToKeywordQuery() const override { return ToSearchQuery(); }
  [[nodiscard]] int Cost() const override { return 10; }
  // Same class and the same Active state; subclasses add their fields.
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;

  // The objects behind the two interfaces have the same class.
  [[nodiscard]] static bool HaveSameType(const IExpression* pExpression1, const IExpression* pExpression2);

  // The node as a shared reference (every expression is made with New).
  [[nodiscard]] TExpressionPtr Self() { return std::dynamic_pointer_cast<IExpression>(shared_from_this()); }
  [[nodiscard]] std::shared_ptr<const IExpression> Self() const {
    return std::dynamic_pointer_cast<const IExpression>(shared_from_this());
  }

 protected:
  TBaseExpression() = default;

  // What the tested object offers of a scanned item; an object without it is
  // a file without attributes.
  [[nodiscard]] static bool IsFolder(const IMetaDataFormatter& item);
  [[nodiscard]] static TAttributes GetItemAttributes(const IMetaDataFormatter& item);
  [[nodiscard]] static bool IsOffline(const IMetaDataFormatter& item);

 private:
  bool fActive = true;
};

class TNegatableExpression : public TBaseExpression,
                             public virtual INegatable,
                             public virtual ICloneable<IExpression> {
  QEL_PERSISTENT_CLASS(TNegatableExpression, TBaseExpression)

 public:
  static void DeclareProperties(TPropertyTable<TNegatableExpression>& table);

  void Negate() override { fNegateCondition = !fNegateCondition; }
  [[nodiscard]] bool Negated() const override { return fNegateCondition; }
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;

 protected:
  explicit TNegatableExpression(bool pNegateCondition = false) : fNegateCondition(pNegateCondition) {}

 private:
  bool fNegateCondition;
};

class TMetaDataExpression : public TNegatableExpression,
                            public virtual IExpressionMetaInformation,
                            public virtual IMetaDataExpression {
  QEL_PERSISTENT_CLASS(TMetaDataExpression, TNegatableExpression)

 public:
  static void DeclareProperties(TPropertyTable<TMetaDataExpression>& table);

  [[nodiscard]] TShellColumnId MetaData() const override { return fMetaData; }
  // The display text, translated; also the match reason.
  [[nodiscard]] virtual std::string GetDisplayText() const = 0;
  [[nodiscard]] std::string ToString() const override { return GetDisplayText(); }
  // The cost of testing the column (that of a pattern with this target).
  [[nodiscard]] int Cost() const override;
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;

  // --- IExpressionMetaInformation ---
  [[nodiscard]] bool ExcludesFolders() const override { return false; }
  // Size, allocation, counts and dates: the values that folders sum up.
  [[nodiscard]] bool RequiresFolderValues() const override;
  // The hard-link column.
  [[nodiscard]] bool RequiresLinkAndStreamData() const override;
  [[nodiscard]] bool ChecksParentPaths() const override { return false; }

 protected:
  TMetaDataExpression() = default;
  TMetaDataExpression(const TShellColumnId& pMetaData, bool pNegateCondition)
      : TNegatableExpression(pNegateCondition), fMetaData(pMetaData) {}

  void SetMetaData(const TShellColumnId& value) { fMetaData = value; }
  // The Match of this expression: made at the first match with the display
  // text of that moment, then shared by every match.
  [[nodiscard]] TMatchResultPtr MatchResult() const;

 private:
  TShellColumnId fMetaData;
  TInstalledOnce<const IMatchResult> fMatchResult;
};

}  // namespace qel
