#pragma once
// For tests of the query language: the product's options object (which the
// file-type builder reads) on a private registry and folder, and filter
// trees and token lists as short texts that tables of cases can hold.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "columns/Attributes.h"
#include "columns/MetaDataHelper.h"
#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/EnumTexts.h"
#include "filters/ContentExpressions.h"
#include "filters/ItemExpressions.h"
#include "filters/MultiExpression.h"
#include "filters/NumericExpressions.h"
#include "filters/StringExpression.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "query/Lexer.h"
#include "query/ParsingInterfaces.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

class TScopedQueryOptions {
 public:
  TScopedQueryOptions() {
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  }
  TScopedQueryOptions(const TScopedQueryOptions&) = delete;
  TScopedQueryOptions& operator=(const TScopedQueryOptions&) = delete;

  [[nodiscard]] TQELDiskSpaceGlobalOptions& Options() const { return *fOptions; }

 private:
  platform::testing::TScopedRegistryRoot fRegistry;
  TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
};

inline std::string DescribeQueryColumn(const TShellColumnId& column) { return TMetaDataHelper::GetPropertyName(column); }

// "OR(Name Matches '*a*', DisplayPath Matches '*b/c*')"; "-" for no expression.
inline std::string DescribeQueryExpression(const TExpressionPtr& expression) {
  if (!expression) return "-";
  if (auto multi = std::dynamic_pointer_cast<TMultiExpression>(expression)) {
    std::string text = std::dynamic_pointer_cast<TExpressionAnd>(expression) ? "AND(" : "OR(";
    bool first = true;
    for (const TExpressionPtr& child : *multi) {
      if (!first) text += ", ";
      text += DescribeQueryExpression(child);
      first = false;
    }
    return text + ")";
  }
  const std::string negated =
      std::dynamic_pointer_cast<TNegatableExpression>(expression) &&
              std::dynamic_pointer_cast<TNegatableExpression>(expression)->Negated()
          ? "not "
          : "";
  if (auto content = std::dynamic_pointer_cast<TFileContentExpression>(expression))
    return "Content " + EnumToString(content->Operator()) + " '" + content->Value() + "'" +
           (content->WholeWordOnly() ? " word" : "");
  if (auto type = std::dynamic_pointer_cast<TFileTypeGroupExpression>(expression))
    return "Type " + EnumToString(type->Operator()) + " '" + type->Value() + "'";
  if (auto parent = std::dynamic_pointer_cast<TParentFolderNameExpression>(expression))
    return std::string(parent->AnyParent() ? "AnyParent " : "Parent ") + EnumToString(parent->Operator()) + " '" +
           parent->Value() + "'";
  if (auto text = std::dynamic_pointer_cast<TStringExpression>(expression))
    return DescribeQueryColumn(text->MetaData()) + " " + EnumToString(text->Operator()) + " '" + text->Value() +
           "'" + (text->WholeWordOnly() ? " word" : "");
  if (auto number = std::dynamic_pointer_cast<TNumericExpression>(expression))
    return DescribeQueryColumn(number->MetaData()) + " " + TOperatorHelper::ToSymbol(number->Operator()) + " " +
           std::to_string(number->Value());
  if (auto attributes = std::dynamic_pointer_cast<TAttributeExpression>(expression))
    return negated + "Attributes '" + TAttributesHelper::ToString(attributes->Attributes()) + "'";
  if (auto span = std::dynamic_pointer_cast<TTimespanExpression>(expression))
    return negated + DescribeQueryColumn(span->MetaData()) + " span";
  return "?";
}

// One letter per kind (P O C V S E, $ for the end), the token string in
// brackets and, where it differs, the raw string in square brackets:
// "V(a) C( )[   ] V(b) $()".
inline std::string DescribeQueryToken(const TLexerToken& token) {
  static const char* const letters = "POCVSEI$";
  std::string text(1, letters[static_cast<int>(token.TokenType)]);
  text += "(" + token.TokenString + ")";
  if (token.TokenRawString != token.TokenString) text += "[" + token.TokenRawString + "]";
  return text;
}

}  // namespace qel::testing
