#pragma once
// Expressions over fixed properties of an item rather than a text: a set of
// attributes present or absent (TAttributeExpression), its presets "skip
// offline files" and "files only / folders only / both", and links whose
// target is gone (TInvalidShortcutExpression).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "columns/Attributes.h"
#include "columns/PropertyValueProviders.h"
#include "core/Core.h"
#include "core/EnumTexts.h"
#include "core/threading/AtomicInterface.h"
#include "core/xml/RTTIUtils.h"
#include "filters/Expressions.h"

namespace qel {

// Which kinds of items a search includes.
QEL_ENUM(TFilesFolders, ffFilesOnly, ffFoldersOnly, ffFilesAndFolders);

class TAttributeExpression : public TMetaDataExpression, public virtual IValueListExpression {
  QEL_PERSISTENT_CLASS(TAttributeExpression, TMetaDataExpression)

 public:
  static void DeclareProperties(TPropertyTable<TAttributeExpression>& table);

  // Read back from storage: the empty set.
  TAttributeExpression();
  TAttributeExpression(TAttributes pAttributes, bool pNegateCondition);

  [[nodiscard]] TAttributes Attributes() const noexcept { return fAttributes; }

  // --- IValueListExpression ---
  [[nodiscard]] bool Negated() const override { return TMetaDataExpression::Negated(); }
  // The display names of the set bits, lowest first, joined by ", ".
  [[nodiscard]] std::string ValuesText() const override;
  // Attribute letters ("HS"); an unknown or repeated letter raises EConvertError.
  void SetValuesText(const std::string& Value) override;

  // Every attribute of the set present (none of them when negated).
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  // The empty set matches everything: AND and OR skip it.
  [[nodiscard]] bool IsEmpty() const override { return fAttributes.Empty(); }
  [[nodiscard]] TExpressionPtr Clone() const override;
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;
  // Alternate data streams are in the set.
  [[nodiscard]] bool RequiresLinkAndStreamData() const override;

  // "Attributes [HS] set" / "... not set".
  [[nodiscard]] std::string GetDisplayText() const override;
  [[nodiscard]] std::string ToCanonicalString() const override;
  // Only the folder bit has a query: (IsContainer=true) or (IsContainer=false).
  [[nodiscard]] std::string ToSearchQuery() const override;
  // Like (NotLike) the attribute word in decimal.
  [[nodiscard]] std::string ToJSON() const override;

 protected:
  void SetAttributes(TAttributes value) noexcept { fAttributes = value; }

 private:
  [[nodiscard]] std::string AttributesText(bool translated) const;
  [[nodiscard]] std::int64_t GetStoredAttributes() const { return fAttributes.Bits(); }
  void SetStoredAttributes(std::int64_t value) {
    fAttributes = TAttributes::FromBits(static_cast<std::uint32_t>(value));
  }

  TAttributes fAttributes;
};

// Leaves out offline files: the offline attribute, negated. It cannot be negated again.
class TSkipOfflineFilesExpression : public TAttributeExpression, public virtual IStaticExpression {
  QEL_PERSISTENT_CLASS(TSkipOfflineFilesExpression, TAttributeExpression)

 public:
  static void DeclareProperties(TPropertyTable<TSkipOfflineFilesExpression>&) {}

  TSkipOfflineFilesExpression();

  // Raises EInvalidOperation.
  void Negate() override;
  [[nodiscard]] TExpressionPtr Clone() const override;
  // "Skip offline files".
  [[nodiscard]] std::string GetDisplayText() const override;
};

// Files only (the folder attribute, negated), folders only (the folder
// attribute) or both (the empty set). The kind is worked out from the set and
// the negation, so that one read back from storage, or negated, reports the
// kind it tests.
class TFilesAndFoldersExpression : public TAttributeExpression {
  QEL_PERSISTENT_CLASS(TFilesAndFoldersExpression, TAttributeExpression)

 public:
  static void DeclareProperties(TPropertyTable<TFilesAndFoldersExpression>&) {}

  // Read back from storage: files and folders until the stored set is read.
  TFilesAndFoldersExpression() = default;
  explicit TFilesAndFoldersExpression(TFilesFolders pFilesAndFolders);

  // A set with the folder attribute restricts to folders, negated to files;
  // any other set to neither.
  [[nodiscard]] TFilesFolders FilesAndFolders() const;

  [[nodiscard]] TExpressionPtr Clone() const override;
  [[nodiscard]] int Cost() const override { return 6; }
  [[nodiscard]] bool ExcludesFolders() const override { return FilesAndFolders() == TFilesFolders::ffFilesOnly; }
  [[nodiscard]] bool RequiresFolderValues() const override { return false; }
  // "Include files only", "Include folders only", "Include files and folders".
  [[nodiscard]] std::string GetDisplayText() const override;
};

// Shortcuts (.lnk files) and symbolic links whose local target does not exist.
class TInvalidShortcutExpression : public TNegatableExpression, public virtual IStaticExpression {
  QEL_PERSISTENT_CLASS(TInvalidShortcutExpression, TNegatableExpression)

 public:
  static void DeclareProperties(TPropertyTable<TInvalidShortcutExpression>&) {}

  TInvalidShortcutExpression() = default;

  // Reads the link from the file system: a .lnk file's parsed target, or the
  // target of an item that carries the reparse-point attribute.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  [[nodiscard]] TExpressionPtr Clone() const override;
  [[nodiscard]] int Cost() const override { return 34; }

  // "Link with invalid target" (also when negated).
  [[nodiscard]] std::string ToString() const override;
  [[nodiscard]] std::string ToCanonicalString() const override;
  // No remote search can ask this: both raise EInvalidOperation.
  [[nodiscard]] std::string ToSearchQuery() const override;
  [[nodiscard]] std::string ToJSON() const override;

 private:
  [[nodiscard]] static bool IsInvalidLink(const IMetaDataFormatter& item);

  TInstalledOnce<const IMatchResult> fMatchResult;
};

}  // namespace qel
