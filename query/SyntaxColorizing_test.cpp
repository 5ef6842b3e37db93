/*
 * Checks the colouring of queries, the style settings it starts from and the system palette it
 * reads. A test palette and a test canvas with recognisable values stand in for the real ones, and
 * a fixture installs the palette and keeps one mapping function for the whole test. Most colour
 * checks turn the styled parts into a short text such as "P[name:] T[abc]" and compare that with a
 * table row. The tests on whole styles compare the style structures field by field instead.
 */
#include "query/SyntaxColorizing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "query/CustomStyleSettings.h"
#include "query/LexerCases.h"
#include "query/LexerGrammar.h"
#include "options/common/SystemPalette.h"

namespace qel {
namespace {

// System colours that no fixed colour of the scheme shares, and a switch for
// high contrast.
class TColouringTestPalette : public TInterfacedObject, public virtual ISystemPalette {
 public:
  // The greys run from 1 to 6, so a colour in a failed comparison tells which system colour it
  // came from. Other values pass through unchanged.
  [[nodiscard]] TColor GetSystemColor(TColor color) const override {
    switch (color) {
      case clWindowText:
        return RGBToColor(1, 1, 1);
      case clWindow:
        return RGBToColor(2, 2, 2);
      case clHighlight:
        return RGBToColor(3, 3, 3);
      case clHighlightText:
        return RGBToColor(4, 4, 4);
      case clGrayText:
        return RGBToColor(5, 5, 5);
      case clHotLight:
        return RGBToColor(6, 6, 6);
      default:
        return color;
    }
  }
  [[nodiscard]] bool IsHighContrast() const override { return HighContrast; }

  bool HighContrast = false;
};

// Starts in italic, a style the colouring itself never sets, so an italic field in a result must
// have come from the canvas. The fields are public so that a test can change them between two
// calls.
class TColouringTestCanvas : public TInterfacedObject, public virtual IStyleCanvas {
 public:
  [[nodiscard]] TColor GetFontColor() const override { return FontColor; }
  [[nodiscard]] TFontStyles GetFontStyle() const override { return FontStyle; }
  [[nodiscard]] TColor GetBrushColor() const override { return BrushColor; }
  void SetFontColor(TColor color) override { FontColor = color; }
  void SetFontStyle(TFontStyles style) override { FontStyle = style; }
  void SetBrushColor(TColor color) override { BrushColor = color; }

  TColor FontColor = RGBToColor(10, 20, 30);
  TFontStyles FontStyle{TFontStyle::fsItalic};
  TColor BrushColor = RGBToColor(40, 50, 60);
};

// One letter per colour, "*" for bold, then the part's text:
// "P[name:] C*[ OR] T[ b]". P property, O operator, C conjunction,
// M bracket marker, R invalid, T window text; in high contrast G gray text,
// L hot light, H highlight.
std::string DescribeColouredParts(const std::vector<TStyledTextPart>& parts, const ISystemPalette& palette) {
  // The system letters are resolved through the palette passed in, so one table serves both
  // contrast modes. In high contrast conjunctions and markers both come out as H, because they
  // share the highlight colour.
  const std::vector<std::pair<TColor, char>> letters = {
      {RGBToColor(0, 128, 0), 'P'},
      {RGBToColor(204, 76, 76), 'O'},
      {RGBToColor(50, 112, 187), 'C'},
      {RGBToColor(255, 0, 255), 'M'},
      {clRed, 'R'},
      {palette.GetSystemColor(clWindowText), 'T'},
      {palette.GetSystemColor(clGrayText), 'G'},
      {palette.GetSystemColor(clHotLight), 'L'},
      {palette.GetSystemColor(clHighlight), 'H'},
  };
  std::string text;
  for (const auto& [part, style] : parts) {
    // Stays "?" when the font colour is none of the listed ones, which makes an unexpected colour
    // show up in the comparison.
    char letter = '?';
    for (const auto& [colour, name] : letters)
      if (colour == style.FontColor) letter = name;
    if (!text.empty()) text += ' ';
    text += letter;
    if (style.FontStyle.Contains(TFontStyle::fsBold)) text += '*';
    text += "[" + part + "]";
  }
  return text;
}

// Drops the styles and keeps the texts, for the check that no character is lost, added or moved.
std::string JoinColouredParts(const std::vector<TStyledTextPart>& parts) {
  std::string joined;
  for (const auto& part : parts) joined += part.first;
  return joined;
}

// The palette is global state: it is installed for the length of one test and removed again, so
// that tests outside this fixture meet the headless palette.
class QueryColouringTest : public ::testing::Test {
 protected:
  QueryColouringTest() { SetSystemPalette(fPalette); }
  ~QueryColouringTest() override { SetSystemPalette({}); }

  [[nodiscard]] std::string Colour(const std::string& text) const {
    return DescribeColouredParts(fMapping(text), *fPalette);
  }

  // The pointer is const but the palette is not, so a test can switch high contrast on while it is
  // installed. Members are initialised before the constructor body runs, so the palette exists
  // when it is installed.
  const std::shared_ptr<TColouringTestPalette> fPalette = New<TColouringTestPalette>();
  const std::shared_ptr<TColouringTestCanvas> fCanvas = New<TColouringTestCanvas>();
  // Must stay below the canvas, which its initialiser uses. One function serves every call of a
  // test, so state left over from an earlier call would show.
  const TStringCustomStyleMappingFunction fMapping =
      TDSMSyntaxColorizing::GetColorMapping(testing::SearchBoxTestGrammar(), fCanvas);
};

// A query and its expected parts in the notation of DescribeColouredParts.
struct TColouringCase {
  const char* text;
  const char* parts;
};

const std::vector<TColouringCase>& ColouringEdgeCases() {
  // Blanks belong to the token after them, as in "C*[ OR]". In "a, OR b" the comma is itself a
  // conjunction and is red because another follows, while the "OR" keeps its colour.
  static const std::vector<TColouringCase> cases = {
      {"name:abc", "P[name:] T[abc]"},
      {"a b", "T[a] C*[ ] T[b]"},
      {"a OR b", "T[a] C*[ OR] T[ b]"},
      // A conjunction needs a term before it and none after it; at the end it is fine.
      {"OR a", "R*[OR] T[ a]"},
      {"ORANGE", "R*[OR] T[ANGE]"},
      {"a OR OR b", "T[a] R*[ OR] C*[ OR] T[ b]"},
      {"a OR", "T[a] C*[ OR]"},
      {"a, OR b", "T[a] R*[,] C*[ OR] T[ b]"},
      // A property needs a value, perhaps behind an operator, or the end of the text.
      {"name: OR b", "R[name:] R*[ OR] T[ b]"},
      {"name:", "P[name:]"},
      {"name:size:5", "R[name:] P[size:] T[5]"},
      {"name:=size:5", "R[name:] O[=] P[size:] T[5]"},
      {"name:=", "P[name:] O[=]"},
      {"size:>=5MB", "P[size:] O[>=] T[5MB]"},
      // The parser reads an operator after an operator as part of the value.
      {"name:==x", "P[name:] O[=] T[=] T[x]"},
      {"x<=5", "T[x] O[<=] T[5]"},
      {"(a)", "M*[(] T[a] M*[)]"},
      {"x (a OR b)", "T[x] M*[ (] T[a] C*[ OR] T[ b] M*[)]"},
      {"abc   ", "T[abc] T[   ]"},
      {"", ""},
      {"   ", "T[   ]"},
  };
  return cases;
}

TEST_F(QueryColouringTest, TokensTakeTheColourOfTheirKindOrRedWhereTheyCannotStand) {
  for (const TColouringCase& row : ColouringEdgeCases())
    EXPECT_EQ(Colour(row.text), row.parts) << "text: \"" << row.text << "\"";

  // Without bracket support brackets are value characters.
  const auto plain = TDSMSyntaxColorizing::GetColorMapping(testing::SearchBoxTestGrammar(false), nullptr);
  // The null canvas is allowed, and the whole text comes out as one value part.
  EXPECT_EQ(DescribeColouredParts(plain("(a)"), *fPalette), "T[(a)]");
}

TEST_F(QueryColouringTest, PartsRejoinToTheTextForEveryQueryOfTheLexerAndColouringTables) {
  struct TGrammarTable {
    std::shared_ptr<ILexerGrammar> grammar;
    std::vector<std::string> texts;
  };
  // The order matters: the loops below fill the tables by index, and each set of texts belongs to
  // the grammar at that index.
  std::vector<TGrammarTable> tables = {{testing::SearchBoxTestGrammar(), {}},
                                       {testing::SearchBoxTestGrammar(false), {}},
                                       {New<TContentLexerGrammar>(), {}}};
  for (const auto& row : testing::SearchBoxLexCases()) tables[0].texts.emplace_back(row.text);
  for (const auto& row : ColouringEdgeCases()) tables[0].texts.emplace_back(row.text);
  // Texts that no table lists: unbalanced brackets and quotes, keywords in a row.
  for (const char* text : {"((a", "a))", "name:~(a b", "\"", " OR  , AND ", ",,,", "<=>=!~", "name:name: ü OR ß "})
    tables[0].texts.emplace_back(text);
  for (const auto& row : testing::NoBracketLexCases()) tables[1].texts.emplace_back(row.text);
  for (const auto& row : testing::ContentFieldLexCases()) tables[2].texts.emplace_back(row.text);

  for (const TGrammarTable& table : tables) {
    // One function for all texts, as an edit keeps it: no call's text may
    // leak into the next call's parts.
    const auto reused = TDSMSyntaxColorizing::GetColorMapping(table.grammar, fCanvas);
    for (const std::string& text : table.texts) {
      const auto parts = reused(text);
      EXPECT_EQ(JoinColouredParts(parts), text);
      // The fresh function has seen no other text, so a difference here means that the reused one
      // kept something from an earlier call.
      EXPECT_EQ(parts, TDSMSyntaxColorizing::GetColorMapping(table.grammar, fCanvas)(text)) << text;
    }
  }
}

TEST_F(QueryColouringTest, HighContrastUsesSystemColoursAndIsReadAtEveryCall) {
  const std::string text = "name:>x (a OR b)";
  EXPECT_EQ(Colour(text), "P[name:] O[>] T[x] M*[ (] T[a] C*[ OR] T[ b] M*[)]");
  // Outside high contrast, selecting a part leaves its text colour as it was.
  for (const auto& [part, style] : fMapping(text)) EXPECT_EQ(style.FontColorSelected, style.FontColor) << part;

  // The mapping function was built and used before this switch, so the new colours below show that
  // it does not hold on to the palette's earlier answers.
  fPalette->HighContrast = true;
  EXPECT_EQ(Colour(text), "G[name:] L[>] T[x] H*[ (] T[a] H*[ OR] T[ b] H*[)]");
  // Invalid tokens stay red in high contrast.
  EXPECT_EQ(Colour("OR a"), "R*[OR] T[ a]");
  for (const auto& [part, style] : fMapping(text)) {
    // The test palette's highlight text colour, the same for every kind of token.
    EXPECT_EQ(style.FontColorSelected, RGBToColor(4, 4, 4)) << part;
    EXPECT_EQ(style.FontStyleSelected, style.FontStyle) << part;
  }
}

TEST_F(QueryColouringTest, PartsCarryTheWholeStyleAndTrailingBlanksKeepTheLastTokensOtherFields) {
  const TColor window = RGBToColor(2, 2, 2);
  const TColor windowText = RGBToColor(1, 1, 1);
  const TColor selectedBackground = RGBToColor(166, 202, 240);
  const TColor conjunction = RGBToColor(50, 112, 187);
  const TFontStyles bold{TFontStyle::fsBold};

  // Field order: font colour, style, background, selected font colour and
  // style, selected background, text hint.
  const std::vector<TStyledTextPart> expected = {
      {"a", {windowText, {}, window, windowText, {}, selectedBackground, clGray}},
      {" OR", {conjunction, bold, window, conjunction, bold, selectedBackground, clGray}},
      {"  ", {windowText, {}, window, conjunction, bold, selectedBackground, clGray}},
  };
  // The two blanks at the end form a part of their own: its normal fields are plain window text,
  // while the selected ones still carry the colour and bold of " OR".
  EXPECT_EQ(fMapping("a OR  "), expected);

  // Blanks alone are only the trailing part: the rest comes from the canvas,
  // read anew at every call.
  const TFontStyles italic{TFontStyle::fsItalic};
  // With no token before the blanks, the selected fields are those the style was created with. The
  // system colours among them are still unresolved codes, not the palette's values.
  const std::vector<TStyledTextPart> blanks = {
      {" ", {windowText, {}, window, clWindow, italic, clHighlight, clGray}}};
  EXPECT_EQ(fMapping(" "), blanks);
  // Changes the canvas that the existing function already holds; the next call must pick up the
  // underline.
  fCanvas->FontStyle = {TFontStyle::fsUnderline};
  EXPECT_EQ(fMapping(" ").at(0).second.FontStyleSelected, TFontStyles{TFontStyle::fsUnderline});
}

TEST(CustomStyleSettingsTest, CreateReadsTheCanvasOrFallsBackToBlackOnWhiteAndApplyWritesIt) {
  const TCustomStyleSettings bare = TCustomStyleSettings::Create(nullptr);
  // The text hint is written out as its channels here and as clGray elsewhere; both are the same
  // colour.
  EXPECT_EQ(bare, (TCustomStyleSettings{clBlack, {}, clWhite, clWindow, {}, clHighlight, RGBToColor(128, 128, 128)}));

  const auto canvas = New<TColouringTestCanvas>();
  const TCustomStyleSettings read = TCustomStyleSettings::Create(canvas.get());
  const TFontStyles italic{TFontStyle::fsItalic};
  // The canvas supplies the font colour, the background and the font style, and the style is used
  // for the selected state too. The remaining fields are the same as without a canvas.
  EXPECT_EQ(read, (TCustomStyleSettings{RGBToColor(10, 20, 30), italic, RGBToColor(40, 50, 60), clWindow, italic,
                                        clHighlight, clGray}));

  const auto target = New<TColouringTestCanvas>();
  // The selected fields differ from the normal ones, so the checks below would fail if those were
  // written to the canvas instead.
  const TCustomStyleSettings style{clRed, {TFontStyle::fsBold}, clWhite, clHighlightText, {}, clHotLight, clBlack};
  style.ApplyToCanvas(*target);
  EXPECT_EQ(target->FontColor, clRed);
  EXPECT_EQ(target->FontStyle, TFontStyles{TFontStyle::fsBold});
  EXPECT_EQ(target->BrushColor, clWhite);
}

// Runs without the fixture, because it needs to begin with no palette installed.
TEST(SystemPaletteTest, HeadlessPaletteAnswersUntilOneIsInstalledAndAfterItIsRemoved) {
  const auto headless = GetSystemPalette();
  EXPECT_FALSE(headless->IsHighContrast());
  EXPECT_EQ(headless->GetSystemColor(clWindowText), clBlack);
  EXPECT_EQ(headless->GetSystemColor(clWindow), clWhite);
  EXPECT_EQ(headless->GetSystemColor(RGBToColor(1, 2, 3)), RGBToColor(1, 2, 3));
  // The headless palette must answer with a real colour, not hand back the system code it was
  // asked for.
  EXPECT_FALSE(IsSystemColor(headless->GetSystemColor(clHotLight)));

  const auto installed = New<TColouringTestPalette>();
  installed->HighContrast = true;
  SetSystemPalette(installed);
  EXPECT_TRUE(GetSystemPalette()->IsHighContrast());
  SetSystemPalette({});
  // Compares the pointers: removing the installed palette brings back the same headless object,
  // not a new one.
  EXPECT_EQ(GetSystemPalette(), headless);
}

}  // namespace
}  // namespace qel
