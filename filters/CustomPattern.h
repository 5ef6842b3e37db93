#pragma once
// One filter rule: a text, the column it is tested against (its target), a
// type (include or exclude) and an active flag. The subclasses decide how
// the text matches one string; the base decides which string of a path or
// item that is.
//
// Threads: a pattern is edited by one thread; while searches test it, it is
// only read (the regular-expression class compiles lazily under its own lock).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "columns/PatternTargets.h"
#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/threading/ThreadingTypes.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/RTTIUtils.h"
#include "core/xml/XMLFileStream.h"
#include "core/xml/XMLSerializable.h"
#include "filters/ExpressionInterfaces.h"
#include "filters/PatternModel.h"

namespace qel {

class IPattern : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool Equals(const IPattern* pPattern, bool pConsiderActive) const = 0;
  // With pConsiderPatternType an exclude pattern answers the negation: True
  // then means the path or item passes this pattern.
  [[nodiscard]] virtual bool Matches(std::string_view pPath, bool pConsiderPatternType) const = 0;
  [[nodiscard]] virtual bool Matches(const IMetaDataFormatter& pEnumerator, bool pConsiderPatternType) const = 0;
  [[nodiscard]] virtual bool MatchesAll() const = 0;
  // Can an item that matches lie at or below the folder?
  [[nodiscard]] virtual bool FullPathCanBeReached(std::string_view pFullPath) const = 0;
  [[nodiscard]] virtual std::string ToString() const = 0;
  [[nodiscard]] virtual const std::type_info& ClassType() const = 0;
  [[nodiscard]] virtual const std::string& GetPattern() const = 0;
  [[nodiscard]] virtual TShellColumnId GetTarget() const = 0;
  [[nodiscard]] virtual TPatternType GetPatternType() const = 0;
  [[nodiscard]] virtual TPatternClass PatternClass() const = 0;
  [[nodiscard]] virtual bool GetActive() const = 0;
  virtual void Assign(const IPattern& pSource) = 0;
  virtual void SetPattern(const std::string& pString) = 0;
  virtual void SetTarget(const TShellColumnId& Value) = 0;
  virtual void SetPatternType(TPatternType Value) = 0;
  virtual void SetActive(bool Value) = 0;
  // The pattern as a filter expression that decides as the pattern does in a
  // pattern list, its type included.
  [[nodiscard]] virtual TExpressionPtr ToExpression() const = 0;
};

using TPatternArray = std::vector<std::shared_ptr<IPattern>>;

// Stored through its declared properties (Pattern, Active, PatternType,
// Target); in the XML element form as one element with the attributes Class,
// Text, Active, Target_fmtid, Target_pid and PatternType.
class TCustomPattern : public TQELSerializableObject,
                       public virtual IPattern,
                       public virtual ICancellationToken,
                       public virtual IXMLSerializable {
  QEL_PERSISTENT_CLASS(TCustomPattern, TQELSerializableObject)

 public:
  static void DeclareProperties(TPropertyTable<TCustomPattern>& table);

  TCustomPattern(const TCustomPattern&) = delete;
  TCustomPattern& operator=(const TCustomPattern&) = delete;

  // --- IPattern ---
  [[nodiscard]] bool Equals(const IPattern* pPattern, bool pConsiderActive) const override;
  [[nodiscard]] bool Matches(std::string_view pPath, bool pConsiderPatternType) const override;
  [[nodiscard]] bool Matches(const IMetaDataFormatter& pEnumerator, bool pConsiderPatternType) const override;
  [[nodiscard]] bool MatchesAll() const override { return !fActive; }
  [[nodiscard]] bool FullPathCanBeReached(std::string_view pFullPath) const override;
  [[nodiscard]] std::string ToString() const override { return fPattern; }
  [[nodiscard]] const std::type_info& ClassType() const override { return typeid(*this); }
  [[nodiscard]] const std::string& GetPattern() const override { return fPattern; }
  [[nodiscard]] TShellColumnId GetTarget() const override { return fPatternTarget; }
  [[nodiscard]] TPatternType GetPatternType() const override { return fPatternType; }
  [[nodiscard]] bool GetActive() const override { return fActive; }
  // The source's active flag, then its text, target and type.
  void Assign(const IPattern& pSource) override;
  // The persistent form stays callable beside the pattern form.
  using TQELSerializableObject::Assign;
  // An empty text raises EInvalidArgumentValue and changes nothing.
  void SetPattern(const std::string& pString) override;
  void SetTarget(const TShellColumnId& Value) override;
  void SetPatternType(TPatternType Value) override;
  void SetActive(bool Value) override { fActive = Value; }
  [[nodiscard]] TExpressionPtr ToExpression() const override;

  // --- Options store: after reading, what the subclass derives is recomputed ---
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

  // --- XML element form ---
  void WriteToXML(TXMLFileStream& pXMLStream, std::string_view pName) override;
  // Text, target (Target_fmtid and Target_pid, or in older elements the
  // ordinal PatternTarget), type, then the active flag. A number attribute
  // that does not convert raises EConvertError.
  void ReadFromXML(pugi::xml_node pAttributes) override;
  // A new pattern of the registered class named by the attribute Class, read
  // from the element; EUnknownValueException for a class that is not registered.
  [[nodiscard]] static std::shared_ptr<TCustomPattern> CreateForXML(pugi::xml_node pAttributes);

  // --- ICancellationToken: the token handed to this pattern's content searches ---
  [[nodiscard]] bool IsCancellationRequested() const override { return fCancellationToken->IsCancellationRequested(); }
  void Cancel() override { fCancellationToken->Cancel(); }

  // The text tested against one string.
  [[nodiscard]] virtual bool MatchesString(std::string_view pString) const = 0;
  // The text that FullPathCanBeReached looks at.
  [[nodiscard]] virtual std::string GetConvertedPattern() const { return fPattern; }

  // ptaFullPath for a text holding a path delimiter, else ptaObjectName.
  [[nodiscard]] static TShellColumnId GuessTarget(std::string_view pPattern);
  // "Wildcard", "Regular Expr.", "Exact Match"; "Include", "Exclude".
  [[nodiscard]] static std::string PatternClassToString(TPatternClass pPatternClass);
  [[nodiscard]] static std::string PatternTypeToString(TPatternType pPatternType);

 protected:
  // Text empty, target ptaObjectName, include, active, a new token.
  TCustomPattern();
  // Stores target and type, then the text (so UpdateMembers runs once).
  void Initialize(const std::string& pPattern, const TShellColumnId& pPatternTarget, TPatternType pPatternType);
  // Recomputes what a subclass derives from text, target and type.
  virtual void UpdateMembers() = 0;
  // One parent folder name of the path matches.
  [[nodiscard]] virtual bool MatchesAnyParentFolder(std::string_view pPath) const;
  // Stores the text without the empty check (for the exact class).
  void StorePattern(const std::string& pString);

  [[nodiscard]] bool TargetIs(TPatternTarget target) const noexcept { return fTargetKind == target; }
  // The target is a column that holds a path (full, display, without name).
  [[nodiscard]] bool TargetIsPathColumn() const noexcept { return fTargetIsPathColumn; }

 private:
  [[nodiscard]] bool RawMatchesPath(std::string_view pPath) const;
  [[nodiscard]] bool RawMatchesItem(const IMetaDataFormatter& pEnumerator) const;
  [[nodiscard]] bool MatchesFileContent(const std::string& fileName, bool ignoreCase) const;
  [[nodiscard]] bool MatchesItemContent(const IMetaDataFormatter& pEnumerator, bool ignoreCase) const;
  [[nodiscard]] bool ApplyPatternType(bool rawResult, bool pConsiderPatternType) const {
    return pConsiderPatternType && fPatternType == TPatternType::ptyExclude ? !rawResult : rawResult;
  }

  // Derives the target's kind once, so that tests per item compare no column ids.
  void TargetChanged();

  std::string fPattern;
  TShellColumnId fPatternTarget;
  std::optional<TPatternTarget> fTargetKind;  // none for a column that is no pattern target
  bool fTargetIsPathColumn = false;
  TPatternType fPatternType = TPatternType::ptyInclude;
  bool fActive = true;
  std::shared_ptr<ICancellationToken> fCancellationToken;
};

}  // namespace qel
