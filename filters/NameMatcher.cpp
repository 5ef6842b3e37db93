#include "filters/NameMatcher.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/text/TextCompare.h"
#include "filters/ItemExpressions.h"
#include "filters/MultiExpression.h"
#include "filters/NameLiteralTest.h"
#include "filters/NameMaskTest.h"
#include "filters/NameRegExTest.h"
#include "filters/RegExPattern.h"
#include "filters/StringExpression.h"
#include "filters/WildcardPattern.h"

namespace qel {

namespace {
constexpr int kNameMatcherDirectoryBit = 4;  // FILE_ATTRIBUTE_DIRECTORY

// The names of the run one by one.
template <class F>
void NameMatcherTestEach(const TNameRun& run, std::vector<std::uint32_t>& hits, F&& matches) {
  for (std::size_t i = 0; i < run.Count(); ++i)
    if (matches(run.Name(i))) hits.push_back(static_cast<std::uint32_t>(i));
}
}  // namespace

enum class TNameNodeKind : std::uint8_t {
  nkFalse,
  nkFolder,
  nkLiteral,   // index into the literal tests
  nkMask,      // index into the mask lists
  nkRegEx,     // index into the regular expressions
  nkEquals,    // index into the texts: the whole name, ASCII letters without case
  nkPattern,   // index into the patterns tested as they test themselves
  nkAnd,       // children First .. First + Count of the child list
  nkOr,
};

struct TNameNode {
  TNameNodeKind Kind = TNameNodeKind::nkFalse;
  bool Invert = false;
  std::uint32_t First = 0;
  std::uint32_t Count = 0;
};

// The tree as a flat program: the node kinds were chosen when it was
// compiled, so a test is a switch per node and no call through the tree.
class TNameProgram final : public TNameMatcher {
 public:
  [[nodiscard]] bool Matches(std::string_view name, bool isFolder) const noexcept override {
    // Most queries are one literal: tested without a walk through the nodes.
    const TNameNode& root = fNodes[fRoot];
    if (root.Kind == TNameNodeKind::nkLiteral) return Literals[root.First].Matches(name) != root.Invert;
    return Evaluate(fRoot, name, isFolder);
  }

  void MatchesRun(const TNameRun& run, bool isFolder, std::vector<std::uint32_t>& hits) const override {
    const TNameNode& root = fNodes[fRoot];
    if (root.Kind == TNameNodeKind::nkLiteral) {
      const std::size_t before = hits.size();
      if (Literals[root.First].MatchesRun(run, hits)) {
        if (root.Invert) Complement(hits, before, run.Count());
        return;
      }
    }
    // Called directly, not through the base: the class is final.
    NameMatcherTestEach(run, hits, [&](std::string_view name) { return Matches(name, isFolder); });
  }

  [[nodiscard]] std::uint32_t Add(TNameNode node) {
    fNodes.push_back(node);
    return static_cast<std::uint32_t>(fNodes.size() - 1);
  }
  [[nodiscard]] std::uint32_t AddJunction(TNameNodeKind kind, const std::vector<std::uint32_t>& children) {
    const auto first = static_cast<std::uint32_t>(fChildren.size());
    fChildren.insert(fChildren.end(), children.begin(), children.end());
    return Add({kind, false, first, static_cast<std::uint32_t>(children.size())});
  }
  void Invert(std::uint32_t node) { fNodes[node].Invert = !fNodes[node].Invert; }
  void SetRoot(std::uint32_t root) { fRoot = root; }

  std::vector<TNameLiteralTest> Literals;
  std::vector<TNameMaskTest> Masks;
  std::vector<TNameRegExTest> RegExes;
  std::vector<std::string> Texts;
  std::vector<std::shared_ptr<const TCustomPattern>> Patterns;

 private:
  [[nodiscard]] bool Evaluate(std::uint32_t index, std::string_view name, bool isFolder) const noexcept {
    const TNameNode& node = fNodes[index];
    bool result = false;
    switch (node.Kind) {
      case TNameNodeKind::nkFalse: break;
      case TNameNodeKind::nkFolder: result = isFolder; break;
      case TNameNodeKind::nkLiteral: result = Literals[node.First].Matches(name); break;
      case TNameNodeKind::nkMask: result = Masks[node.First].Matches(name); break;
      case TNameNodeKind::nkRegEx: result = RegExes[node.First].Matches(name); break;
      case TNameNodeKind::nkEquals: result = SameTextAscii(name, Texts[node.First]); break;
      case TNameNodeKind::nkPattern: result = MatchesPattern(*Patterns[node.First], name); break;
      case TNameNodeKind::nkAnd:
        result = node.Count > 0;
        for (std::uint32_t i = 0; result && i < node.Count; ++i)
          result = Evaluate(fChildren[node.First + i], name, isFolder);
        break;
      case TNameNodeKind::nkOr:
        for (std::uint32_t i = 0; !result && i < node.Count; ++i)
          result = Evaluate(fChildren[node.First + i], name, isFolder);
        break;
    }
    return result != node.Invert;
  }

  // Replaces the ascending indices from `from` on by the others below count.
  static void Complement(std::vector<std::uint32_t>& hits, std::size_t from, std::size_t count) {
    const std::vector<std::uint32_t> matched(hits.begin() + static_cast<std::ptrdiff_t>(from), hits.end());
    hits.resize(from);
    std::size_t next = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (next < matched.size() && matched[next] == i) {
        ++next;
      } else {
        hits.push_back(i);
      }
    }
  }

  // The rare pattern forms that keep their own test; those tests allocate nothing.
  static bool MatchesPattern(const TCustomPattern& pattern, std::string_view name) noexcept {
    try {
      return pattern.MatchesString(name);
    } catch (...) {
      return false;
    }
  }

  std::vector<TNameNode> fNodes;
  std::vector<std::uint32_t> fChildren;
  std::uint32_t fRoot = 0;
};

// Walks the tree as Matches would and emits one node per test; nullopt where
// a test looks at anything but the name and the folder flag.
class TNameMatcherCompiler {
 public:
  explicit TNameMatcherCompiler(TNameProgram& program) : fProgram(program) {}

  [[nodiscard]] std::optional<std::uint32_t> Compile(const IExpression& expression) {
    const std::type_info& type = typeid(expression);
    if (type == typeid(TExpressionAnd) || type == typeid(TExpressionOr))
      return CompileJunction(dynamic_cast<const TMultiExpression&>(expression), type == typeid(TExpressionAnd));
    if (type == typeid(TStringExpression)) return CompileString(dynamic_cast<const TStringExpression&>(expression));
    if (type == typeid(TAttributeExpression) || type == typeid(TFilesAndFoldersExpression))
      return CompileKind(dynamic_cast<const TAttributeExpression&>(expression));
    return std::nullopt;
  }

 private:
  [[nodiscard]] std::uint32_t Constant(bool value) {
    return fProgram.Add({TNameNodeKind::nkFalse, value, 0, 0});
  }
  [[nodiscard]] std::uint32_t Leaf(TNameNodeKind kind, std::size_t index) {
    return fProgram.Add({kind, false, static_cast<std::uint32_t>(index), 0});
  }

  std::optional<std::uint32_t> CompileJunction(const TMultiExpression& junction, bool isAnd) {
    // As the nodes test: the active children, empty ones skipped; an AND
    // with nothing tested does not match, nor does an OR.
    std::vector<std::uint32_t> children;
    for (const TExpressionPtr& child : junction.ActiveSubExpressions()) {
      if (child->IsEmpty()) continue;
      const std::optional<std::uint32_t> node = Compile(*child);
      if (!node) return std::nullopt;
      children.push_back(*node);
    }
    // A junction of one test answers as that test: the test is the node, so
    // that a name is not walked through a chain of junctions to its test.
    if (children.size() == 1) return children.front();
    return fProgram.AddJunction(isAnd ? TNameNodeKind::nkAnd : TNameNodeKind::nkOr, children);
  }

  std::optional<std::uint32_t> CompileKind(const TAttributeExpression& expression) {
    // Only the folder bit follows from the folder flag alone.
    if (expression.MetaData() != TViewTypeHelper::ToMetaData(TViewType::vt_Attributes)) return std::nullopt;
    const TAttributes attributes = expression.Attributes();
    if (attributes.Empty()) return Constant(true);
    if (attributes.Bits() != TAttributes().Include(kNameMatcherDirectoryBit).Bits()) return std::nullopt;
    const std::uint32_t node = fProgram.Add({TNameNodeKind::nkFolder, false, 0, 0});
    if (expression.Negated()) fProgram.Invert(node);
    return node;
  }

  std::optional<std::uint32_t> CompileString(const TStringExpression& expression) {
    using enum TStringOperator;
    if (expression.MetaData() != TViewTypeHelper::ToMetaData(TViewType::vt_Name)) return std::nullopt;
    TStringOperator op = expression.EffectiveOperator();
    if (static_cast<int>(op) < 0 || static_cast<int>(op) > static_cast<int>(NotMatchesRegEx)) return Constant(false);
    const bool negated = TStringOperatorHelper::IsNegated(op);
    if (negated) op = TStringOperatorHelper::Negate(op);
    std::optional<std::uint32_t> node;
    switch (op) {
      case Matches: node = CompileWildcardTest(expression); break;
      case MatchesRegEx: node = CompileRegExTest(expression.fPattern.get()); break;
      case Equals:
        fProgram.Texts.push_back(expression.fValueForMatching);
        node = Leaf(TNameNodeKind::nkEquals, fProgram.Texts.size() - 1);
        break;
      case StartsWith: node = CompileLiteralOperator(expression, TNameLiteralMode::lmStartsWith); break;
      case Contains: node = CompileLiteralOperator(expression, TNameLiteralMode::lmContains); break;
      case EndsWith: node = CompileLiteralOperator(expression, TNameLiteralMode::lmEndsWith); break;
      default: return std::nullopt;
    }
    if (node && negated) fProgram.Invert(*node);
    return node;
  }

  std::optional<std::uint32_t> CompileLiteralOperator(const TStringExpression& expression, TNameLiteralMode mode) {
    if (expression.fValueForMatching.empty()) return Constant(true);
    // Whole words over the plain operators are no query's own; they keep their item test.
    if (expression.fWholeWordOnly) return std::nullopt;
    return Literal(expression.fValueForMatching, mode);
  }

  std::uint32_t Literal(std::string_view text, TNameLiteralMode mode) {
    fProgram.Literals.emplace_back(text, mode);
    return Leaf(TNameNodeKind::nkLiteral, fProgram.Literals.size() - 1);
  }

  std::uint32_t CompileWildcardTest(const TStringExpression& expression) {
    if (!expression.fPattern) return Constant(false);
    const std::uint32_t pattern = CompilePattern(expression.fPattern);
    if (!expression.fWholeWordOnly) return pattern;
    // The pattern finds the value; the word pattern wants it between delimiters.
    const std::uint32_t words = CompileRegExTest(expression.fWholeWordPattern.get());
    return fProgram.AddJunction(TNameNodeKind::nkAnd, {pattern, words});
  }

  std::uint32_t CompilePattern(const std::shared_ptr<IPattern>& pattern) {
    const auto* wildcard = dynamic_cast<const TWildcardPattern*>(pattern.get());
    if (wildcard != nullptr && typeid(*wildcard) == typeid(TWildcardPattern) && !wildcard->fEndsWithNoExtensionPattern) {
      using enum TWildcardPattern::TMatcherKind;
      switch (wildcard->fMatcher) {
        case mkMask:
          fProgram.Masks.emplace_back(wildcard->fMask, wildcard->fConvertedPattern);
          return Leaf(TNameNodeKind::nkMask, fProgram.Masks.size() - 1);
        case mkStartsWith: return Literal(wildcard->fConvertedPattern, TNameLiteralMode::lmStartsWith);
        case mkEndsWith: return Literal(wildcard->fConvertedPattern, TNameLiteralMode::lmEndsWith);
        case mkContains: return Literal(wildcard->fConvertedPattern, TNameLiteralMode::lmContains);
      }
    }
    fProgram.Patterns.push_back(std::dynamic_pointer_cast<const TCustomPattern>(pattern));
    if (!fProgram.Patterns.back()) {
      fProgram.Patterns.pop_back();
      return Constant(false);
    }
    return Leaf(TNameNodeKind::nkPattern, fProgram.Patterns.size() - 1);
  }

  std::uint32_t CompileRegExTest(IPattern* pattern) {
    auto* regEx = dynamic_cast<TRegExPattern*>(pattern);
    if (regEx == nullptr) return Constant(false);
    fProgram.RegExes.emplace_back(*regEx);
    return Leaf(TNameNodeKind::nkRegEx, fProgram.RegExes.size() - 1);
  }

  TNameProgram& fProgram;
};

void TNameMatcher::MatchesRun(const TNameRun& run, bool isFolder, std::vector<std::uint32_t>& hits) const {
  NameMatcherTestEach(run, hits, [&](std::string_view name) { return Matches(name, isFolder); });
}

std::unique_ptr<const TNameMatcher> CompileNameMatcher(const IExpression& expression) {
  auto program = std::make_unique<TNameProgram>();
  TNameMatcherCompiler compiler(*program);
  const std::optional<std::uint32_t> root = compiler.Compile(expression);
  if (!root) return nullptr;
  program->SetRoot(*root);
  return program;
}

}  // namespace qel
