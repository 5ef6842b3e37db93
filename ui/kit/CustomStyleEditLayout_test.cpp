#include "ui/kit/CustomStyleEditLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

using namespace std::chrono_literals;

// Every character 10 px wide, 12 px in bold; a surrogate pair is one
// character.
double FixedTestWidth(QStringView text, TFontStyles style) {
  const double each = style.Contains(TFontStyle::fsBold) ? 12 : 10;
  double width = 0;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (!text[i].isLowSurrogate() || i == 0 || !text[i - 1].isHighSurrogate()) width += each;
  return width;
}

TCustomStyleSettings BoldTestStyle() {
  TCustomStyleSettings style;
  style.FontStyle = {TFontStyle::fsBold};
  return style;
}

// Parts from lengths; a negative length is a bold part of that many characters.
TCustomStyleEditParts TestParts(const std::vector<int>& lengths) {
  TCustomStyleEditParts parts;
  qsizetype start = 0;
  for (const int length : lengths) {
    parts.push_back({start, std::abs(length), length < 0 ? BoldTestStyle() : TCustomStyleSettings()});
    start += std::abs(length);
  }
  return parts;
}

TEST(CustomStyleEditLayout, DisplayTextShowsControlCharactersAndBrokenSurrogatesInTheirPlace) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  struct TCase {
    QString text;
    QString shown;
  };
  const std::vector<TCase> cases = {
      {"plain", "plain"},
      {QString("a\tb\nc") + QChar(0) + QChar(0x1F), QString("a") + QChar(0x2409) + "b" + QChar(0x240A) + "c" +
                                                         QChar(0x2400) + QChar(0x241F)},
      {QString("x") + QChar(0x7F), QString("x") + QChar(0x2421)},
      {QString(QChar(0xD800)) + "a" + QChar(0xDC00), QString(QChar::ReplacementCharacter) + "a" +
                                                         QChar(QChar::ReplacementCharacter)},
      {emoji + QChar(0xD83D), emoji + QChar(QChar::ReplacementCharacter)},
  };
  for (const TCase& row : cases) {
    EXPECT_EQ(CustomStyleDisplayText(row.text), row.shown) << row.text.toStdString();
    EXPECT_EQ(CustomStyleDisplayText(row.text).size(), row.text.size());
  }
}

TEST(CustomStyleEditLayout, PartsBecomeRangesOfTheTextOnlyWhenTheyJoinToIt) {
  const auto ranges = [](const QString& text, const std::vector<std::string>& keys) -> std::string {
    std::vector<TStyledTextPart> parts;
    for (const std::string& key : keys) parts.push_back({key, {}});
    const auto mapped = CustomStyleEditPartsOf(text, text.toStdString(), parts);
    if (!mapped) return "none";
    std::string out;
    for (const auto& part : *mapped) out += std::to_string(part.Start) + "+" + std::to_string(part.Length) + " ";
    return out;
  };
  EXPECT_EQ(ranges("name:foo", {"name:", "foo"}), "0+5 5+3 ");
  EXPECT_EQ(ranges("ab", {"", "a", "", "b", ""}), "0+0 0+1 1+0 1+1 2+0 ");
  EXPECT_EQ(ranges("", {}), "");
  EXPECT_EQ(ranges("", {""}), "0+0 ");
  // Characters count as the edit counts them: "Ü" one, an emoji two.
  EXPECT_EQ(ranges(QString::fromUtf8("Über x"), {"\xC3\x9C" "ber", " x"}), "0+4 4+2 ");
  EXPECT_EQ(ranges(QString::fromUtf8("\xF0\x9F\x98\x80" "a"), {"\xF0\x9F\x98\x80", "a"}), "0+2 2+1 ");
  // A boundary inside a character moves to the character's end.
  EXPECT_EQ(ranges(QString::fromUtf8("\xC3\x9C" "b"), {"\xC3", "\x9C" "b"}), "0+1 1+1 ");
  // A lone surrogate reaches the mapping as Qt encodes it, as one character.
  const QString lone = QString("a") + QChar(0xD800);
  EXPECT_EQ(ranges(lone, {"a", lone.toStdString().substr(1)}), "0+1 1+1 ");

  EXPECT_EQ(ranges("name:foo", {"name:", "fo"}), "none");
  EXPECT_EQ(ranges("name:foo", {"name:", "foo", "x"}), "none");
  EXPECT_EQ(ranges("name:foo", {"foo", "name:"}), "none");
  EXPECT_EQ(ranges("a b", {"ab"}), "none");
  EXPECT_EQ(ranges("", {"x"}), "none");
}

TEST(CustomStyleEditLayout, AHitGoesBeforeACharacterLeftOfItsMiddleLessTwoPixels) {
  struct TCase {
    const char* text;
    std::vector<int> parts;
    double p;
    int expected;
  };
  const std::vector<TCase> cases = {
      // 10 px characters: the first splits at 3 px, the second at 13 px.
      {"abc", {3}, -20, 0},
      {"abc", {3}, 0, 0},
      {"abc", {3}, 2.9, 0},
      {"abc", {3}, 3, 1},
      {"abc", {3}, 9.9, 1},
      {"abc", {3}, 12.9, 1},
      {"abc", {3}, 13, 2},
      {"abc", {3}, 29.9, 3},
      // Past the end: after the last character.
      {"abc", {3}, 30, 3},
      {"abc", {3}, 500, 3},
      // Across parts, a bold one among them (12 px): "ab" 0-20, "CD" 20-44, "e" 44-54.
      {"abCDe", {2, -2, 1}, 20, 2},
      {"abCDe", {2, -2, 1}, 23.9, 2},
      {"abCDe", {2, -2, 1}, 24, 3},
      {"abCDe", {2, -2, 1}, 36, 4},
      {"abCDe", {2, -2, 1}, 47, 5},
      // Empty parts change nothing.
      {"ab", {0, 1, 0, 0, 1, 0}, 13, 2},
      // An emoji is one character of two positions.
      {"\xF0\x9F\x98\x80" "b", {3}, 3, 2},
      {"\xF0\x9F\x98\x80" "b", {3}, 2, 0},
      {"", {}, 0, 0},
      {"", {0}, 5, 0},
      {"", {}, -1, -1},
  };
  for (const TCase& row : cases) {
    const QString text = QString::fromUtf8(row.text);
    EXPECT_EQ(CustomStyleCharIndexAt(text, TestParts(row.parts), FixedTestWidth, row.p), row.expected)
        << row.text << " at " << row.p;
  }
}

TEST(CustomStyleEditLayout, ADoubleClickSelectsThePartThatHoldsTheCharacter) {
  const TCustomStyleEditParts parts = TestParts({5, 0, 3, 4});  // "name:" "" "foo" " AND"
  struct TCase {
    qsizetype position;
    TCustomStylePartRange range;
  };
  for (const TCase& row : std::vector<TCase>{
           {0, {0, 5}}, {4, {0, 5}}, {5, {5, 3}}, {7, {5, 3}}, {8, {8, 4}}, {11, {8, 4}}, {12, {0, 0}}, {-1, {0, 0}}})
    EXPECT_EQ(CustomStylePartRange(parts, row.position), row.range) << row.position;
}

TEST(CustomStyleEditLayout, EachSelectedPartGetsItsOwnOverlayAndTheCaretStandsAtTheCursor) {
  const QString text = "name:foo AND b";
  const TCustomStyleEditParts parts = TestParts({5, 3, -4, 2});  // bold " AND" from 80 to 128
  struct TCase {
    qsizetype start, length, cursor;
    std::vector<std::pair<double, double>> overlays;
    double caret;
  };
  const std::vector<TCase> cases = {
      {-1, 0, 0, {}, 0},
      {-1, 0, 14, {}, 148},
      {-1, 0, 9, {}, 92},
      // Over three parts: one overlay per part, each as wide as its share.
      {3, 7, 10, {{30, 50}, {50, 80}, {80, 104}}, 104},
      // Made leftwards, the cursor is at the start.
      {3, 7, 3, {{30, 50}, {50, 80}, {80, 104}}, 30},
      {5, 3, 8, {{50, 80}}, 80},
      {0, 14, 14, {{0, 50}, {50, 80}, {80, 128}, {128, 148}}, 148},
  };
  for (const TCase& row : cases) {
    const TCustomStyleEditLayout layout =
        LayoutCustomStyleEdit(text, parts, FixedTestWidth, row.start, row.length, row.cursor);
    EXPECT_EQ(layout.PartX, (std::vector<double>{0, 50, 80, 128, 148}));
    std::vector<std::pair<double, double>> overlays;
    for (const auto& overlay : layout.Overlays) overlays.emplace_back(overlay.X1, overlay.X2);
    EXPECT_EQ(overlays, row.overlays) << row.start << "+" << row.length;
    EXPECT_EQ(layout.CaretX, row.caret) << row.cursor;
  }
}

TEST(CustomStyleEditLayout, TheCaretStaysMarginInsideAndTheTextNeverScrollsPastItsEnd) {
  struct TCase {
    double offset;
    std::optional<double> caret;
    double textWidth;
    double expected;
  };
  // A 100 px wide area with a 3 px margin.
  const std::vector<TCase> cases = {
      {2, 50, 60, 2},
      // Typing past the right edge: the caret ends 3 px inside it.
      {2, 96, 96, 1},
      {2, 95, 96, 2},
      {2, 150, 150, -53},
      {-53, 160, 160, -63},
      // Moving left of the edge scrolls back to the caret.
      {-63, 40, 160, -40},
      {-63, 63, 160, -63},
      // Without a caret only the end of the text counts.
      {-63, std::nullopt, 160, -63},
      {-63, std::nullopt, 100, -3},
      // An emptied text returns to rest.
      {-500, 0, 0, 2},
      {-500, std::nullopt, 0, 2},
  };
  for (const TCase& row : cases)
    EXPECT_EQ(CustomStyleScrollOffset(row.offset, row.caret, row.textWidth, 100, 3), row.expected)
        << row.offset << " " << row.caret.value_or(-1) << " " << row.textWidth;
}

TEST(CustomStyleEditLayout, RightToLeftAndComposingInputLanguagesArePaintedByQt) {
  for (const QLocale::Language language : {QLocale::Arabic, QLocale::Hebrew, QLocale::Persian, QLocale::Urdu,
                                           QLocale::Japanese, QLocale::Korean, QLocale::Chinese})
    EXPECT_TRUE(CustomStyleUsesNativePainting(QLocale(language))) << QLocale::languageToString(language).toStdString();
  for (const QLocale::Language language : {QLocale::English, QLocale::German, QLocale::Russian, QLocale::Greek,
                                           QLocale::Turkish, QLocale::Vietnamese, QLocale::C})
    EXPECT_FALSE(CustomStyleUsesNativePainting(QLocale(language)))
        << QLocale::languageToString(language).toStdString();
}

TEST(CustomStyleEditLayout, APressWithin500MsOfADoubleClickIsATripleClick) {
  const TCustomStyleTripleClick::TTime start{};
  struct TCase {
    bool doubleClick;
    std::chrono::milliseconds after;
    bool triple;
  };
  for (const TCase& row : std::vector<TCase>{{true, 0ms, true},
                                             {true, 499ms, true},
                                             {true, 500ms, false},
                                             {true, 2000ms, false},
                                             {false, 100ms, false}}) {
    TCustomStyleTripleClick rule;
    if (row.doubleClick) rule.DoubleClicked(start);
    EXPECT_EQ(rule.Pressed(start + row.after), row.triple) << row.after.count();
    // The next press starts over.
    EXPECT_FALSE(rule.Pressed(start + row.after + 1ms));
  }
}

}  // namespace
}  // namespace qel
