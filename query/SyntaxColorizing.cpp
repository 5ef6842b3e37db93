/*
 * Runs a query through the lexer and turns its tokens into styled text parts, coloured by kind, or
 * red where the neighbours rule a token out. The returned function owns a mapper, which keeps one
 * lexer and one working part between calls. Each call rereads the colours, resets lexer and style,
 * then restyles and copies the working part token by token.
 */
#include "query/SyntaxColorizing.h"

#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "query/Lexer.h"
#include "options/common/SystemPalette.h"

namespace qel {
namespace {

// The colours of one call; high contrast may change between calls.
struct TQueryColourScheme {
  TColor Property;
  TColor Operator;
  TColor Conjunction;
  TColor Marker;
  TColor Invalid;
  TColor WindowText;
  TColor Window;
  TColor SelectedBackground;
  bool HighContrast;
  TColor HighlightText;

  // In high contrast, conjunctions and brackets share the highlight colour. Red for invalid tokens
  // and the selected background are the same in both modes.
  static TQueryColourScheme Read(const ISystemPalette& palette) {
    const bool highContrast = palette.IsHighContrast();
    const auto system = [&palette](TColor color) { return palette.GetSystemColor(color); };
    return {
        .Property = highContrast ? system(clGrayText) : RGBToColor(0, 128, 0),
        // Dark red lightened by 76 on each channel.
        .Operator = highContrast ? system(clHotLight) : RGBToColor(204, 76, 76),
        .Conjunction = highContrast ? system(clHighlight) : RGBToColor(50, 112, 187),
        .Marker = highContrast ? system(clHighlight) : RGBToColor(255, 0, 255),
        .Invalid = clRed,
        .WindowText = system(clWindowText),
        .Window = system(clWindow),
        .SelectedBackground = RGBToColor(166, 202, 240),
        .HighContrast = highContrast,
        .HighlightText = system(clHighlightText),
    };
  }
};

bool IsQueryPropertyOrConjunction(TTokenType type) {
  return type == TTokenType::PropertyToken || type == TTokenType::ConjunctionToken;
}

// Whether the current token can stand where it is. Only property keywords and
// conjunctions depend on their neighbours: a property needs a value (perhaps
// behind an operator) or the end of the text, a conjunction needs a term
// before it and no conjunction after it.
bool IsQueryTokenValid(IExpressionLexer& lexer) {
  const TLexerToken current = lexer.GetCurrentToken();
  switch (current.TokenType) {
    case TTokenType::PropertyToken: {
      TTokenType next = lexer.PeekToken(1).TokenType;
      // Looks past one operator and no further: in "name:=size:5" the second peek finds "size:",
      // so "name:" is invalid, while in "name:==x" it finds another operator and "name:" stands.
      if (next == TTokenType::OperatorToken) next = lexer.PeekToken(2).TokenType;
      return !IsQueryPropertyOrConjunction(next);
    }
    case TTokenType::ConjunctionToken: {
      const TTokenType last = lexer.GetLastToken().TokenType;
      // At the start of the text the last token is the invalid one, so "OR a" fails here. A
      // conjunction before this one is not tested: in "a OR OR b" the first fails on its successor
      // and the second passes.
      if (last == TTokenType::PropertyToken || last == TTokenType::InvalidToken) return false;
      return lexer.PeekToken(1).TokenType != TTokenType::ConjunctionToken;
    }
    case TTokenType::InvalidToken:
      return false;
    default:
      return true;
  }
}

// The state that a mapping function keeps between calls.
class TQueryColourMapper {
 public:
  TQueryColourMapper(std::shared_ptr<ILexerGrammar> grammar, std::shared_ptr<const IStyleCanvas> templateCanvas)
      : fLexer(New<TExpressionLexer>("", std::move(grammar))), fTemplateCanvas(std::move(templateCanvas)) {}

  std::vector<TStyledTextPart> Map(const std::string& text) {
    const TQueryColourScheme colours = TQueryColourScheme::Read(*GetSystemPalette());
    fLexer->SetText(text);
    std::vector<TStyledTextPart> parts;
    // A reference into the working part, so each push_back below copies the text together with the
    // style as it stands then.
    TCustomStyleSettings& style = fWorking.second;
    // Fields that the loop leaves alone, such as the text hint, keep these starting values; for a
    // text of blanks alone the selected fields do too.
    style = TCustomStyleSettings::Create(fTemplateCanvas.get());

    while (fLexer->NextToken()) {
      const TLexerToken token = fLexer->GetCurrentToken();
      // Tokens share one style object, so without this reset the bold of a conjunction would carry
      // over to the value after it.
      style.FontStyle = {};
      style.BackGroundColor = colours.Window;
      style.BackGroundColorSelected = colours.SelectedBackground;
      style.FontColor = colours.WindowText;
      switch (token.TokenType) {
        case TTokenType::PropertyToken:
          style.FontColor = colours.Property;
          break;
        case TTokenType::OperatorToken:
          // The parser reads an operator after an operator as part of the value.
          if (fLexer->GetLastToken().TokenType != TTokenType::OperatorToken) style.FontColor = colours.Operator;
          break;
        case TTokenType::ConjunctionToken:
          style.FontColor = colours.Conjunction;
          style.FontStyle = {TFontStyle::fsBold};
          break;
        case TTokenType::StartMarkerToken:
        case TTokenType::EndMarkerToken:
          style.FontColor = colours.Marker;
          style.FontStyle = {TFontStyle::fsBold};
          break;
        default:
          break;
      }
      // Replaces the colour alone, so a misplaced conjunction is red and still bold. It must run
      // before the selected colour is derived, which outside high contrast copies the red.
      if (!IsQueryTokenValid(*fLexer)) style.FontColor = colours.Invalid;
      style.FontColorSelected = colours.HighContrast ? colours.HighlightText : style.FontColor;
      style.FontStyleSelected = style.FontStyle;
      fWorking.first = token.TokenRawString;
      parts.push_back(fWorking);
    }

    // The end token holds the trailing blanks.
    const std::string trailing = fLexer->GetCurrentToken().TokenRawString;
    if (!trailing.empty()) {
      // The selected fields are not reset: after "a OR" they still hold the conjunction's colour
      // and bold.
      style.FontStyle = {};
      style.BackGroundColor = colours.Window;
      style.FontColor = colours.WindowText;
      fWorking.first = trailing;
      parts.push_back(fWorking);
    }
    return parts;
  }

 private:
  std::shared_ptr<IExpressionLexer> fLexer;
  std::shared_ptr<const IStyleCanvas> fTemplateCanvas;
  TStyledTextPart fWorking;
};

}  // namespace

TStringCustomStyleMappingFunction TDSMSyntaxColorizing::GetColorMapping(
    std::shared_ptr<ILexerGrammar> pLexerGrammar, std::shared_ptr<const IStyleCanvas> pTemplateCanvas) {
  // Copies of the returned function share this mapper, and with it the lexer and the working part.
  auto mapper = std::make_shared<TQueryColourMapper>(std::move(pLexerGrammar), std::move(pTemplateCanvas));
  return [mapper](const std::string& text) { return mapper->Map(text); };
}

}  // namespace qel
