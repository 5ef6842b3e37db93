// The compiled name test against the expression tree it was compiled from:
// queries as the search box parses them, over names full of case and
// encoding traps, as files and as folders.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Core.h"
#include "filters/FilterTesting.h"
#include "filters/ItemExpressions.h"
#include "filters/MultiExpression.h"
#include "filters/NameMatcher.h"
#include "filters/NameRunTesting.h"
#include "filters/NumericExpressions.h"
#include "filters/StringExpression.h"
#include "query/Parser.h"
#include "query/QueryTesting.h"

namespace qel {
namespace {

const std::vector<std::string>& NameMatcherTrapNames() {
  static const std::vector<std::string> names = {
      "", "x", "photo", "photo.jpg", "Photo.JPG", "PHOTO.jpg.bak", "my_photo_album.jpeg", "Holiday PHOTO 2024.JPG",
      "photos", "phot", "otohp", ".jpg", "jpg", "README", "readme.", "readme.txt", "a.b.c", "noext",
      "a long name with many words and a photo in the middle of it.jpg",
      "0123456789abcdefghijklmnopqrstuvwxyzPHOTO.JPG", "0123456789abcdefghijklmnopqrstuvwxyz_photo_",
      "word", "words", "a word here", "sword", "word.txt", "the-word", "x+word",
      // German sharp s, long s, Turkish dotted and dotless i.
      "Straße.pdf", "STRASSE.pdf", "strasse", "ſtraſſe", "\xC5\xBFtra\xC3\x9F" "e", "İstanbul.txt", "istanbul.TXT",
      "ıstanbul", "ISTANBUL", "Dİyarbakır", "photoı.jpg", "photoſ.jpg", "pho\xC5\xBFto", "ſ", "ı",
      // Björk in composed and decomposed form, and in capitals.
      "björk - homogenic.mp3", "Bjo\xCC\x88rk live.flac", "BJÖRK.txt", "bjÖrk", "bjork", "Björk", "xbjörky",
      "résumé.pdf", "re\xCC\x81sume\xCC\x81.pdf", "RÉSUMÉ.PDF",
      // Greek final sigma, Cyrillic, CJK, emoji.
      "ΣΊΣΥΦΟΣ.doc", "σίσυφος.doc", "σίσυφοσ", "Σίσυφος", "Москва.txt", "МОСКВА.TXT", "москва 2.txt", "мосКВА",
      "東京タワー.png", "写真.jpg", "写真", "🎉party🎉.gif", "😀", "PARTY🎉",
      // The Kelvin sign lower-cases to "k" but upper-cases to itself.
      "Kelvin\xE2\x84\xAA.txt", "kelvin.txt", "map.\xE2\x84\xAAmz", "map.kmz", "photo.jp\xC5\xBF", "x.JPS",
      // Bytes that are no UTF-8.
      "invalid \xFF\xFE photo", "\xC4", "photo\xC4", "\xE6\x97", "tab\tname", "semi;colon", "star*name", "q?mark",
  };
  return names;
}

// Between the names: nothing (so that a literal could run on from one name
// into the next), a length header as the index writes it, or bytes that
// look like a literal, its ends or the lead of dotless i.
const std::vector<std::string>& NameMatcherTrapGaps() {
  static const std::vector<std::string> gaps = {"", "p", "\x80\x02", "photo", "o.", "\xC4\xB1", "\xC5"};
  return gaps;
}

class NameMatcherEquivalenceTest : public ::testing::Test {
 protected:
  static TGrammarSettings Settings(bool languageProcessing) {
    TGrammarSettings settings;
    settings.LanguageProcessing = languageProcessing;
    return settings;
  }

  // Every trap name as file and as folder: the compiled test answers Match exactly where the tree does.
  static void ExpectSameAnswers(const IExpression& expression, const std::string& label) {
    const std::unique_ptr<const TNameMatcher> matcher = CompileNameMatcher(expression);
    ASSERT_NE(matcher, nullptr) << label;
    for (const std::string& name : NameMatcherTrapNames()) {
      for (const bool folder : {false, true}) {
        testing::TFakeFilterItem item({}, folder);
        item.Set(TViewType::vt_Name, name);
        const bool expected = expression.Matches(item)->Value() == TMatchResultValue::Match;
        EXPECT_EQ(matcher->Matches(name, folder), expected)
            << label << " | name: \"" << name << "\"" << (folder ? " (folder)" : "");
      }
    }
    ExpectSameAnswersOverRuns(*matcher, label);
  }

  // The names tested as runs, all in one and each alone, answer as each name alone.
  static void ExpectSameAnswersOverRuns(const TNameMatcher& matcher, const std::string& label) {
    const std::vector<std::string>& names = NameMatcherTrapNames();
    for (const std::string& gap : NameMatcherTrapGaps()) {
      for (const bool folder : {false, true}) {
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < names.size(); ++i)
          if (matcher.Matches(names[i], folder)) expected.push_back(static_cast<std::uint32_t>(i));
        const testing::TNameRunBuilder whole(names, gap);
        std::vector<std::uint32_t> hits;
        matcher.MatchesRun(whole.Run(), folder, hits);
        EXPECT_EQ(hits, expected) << label << " | one run, gap \"" << gap << "\"" << (folder ? " (folder)" : "");
        hits.clear();
        for (std::size_t i = 0; i < names.size(); ++i) {
          const std::size_t before = hits.size();
          matcher.MatchesRun(testing::TNameRunBuilder({names[i]}, gap).Run(), folder, hits);
          for (std::size_t hit = before; hit < hits.size(); ++hit) hits[hit] += static_cast<std::uint32_t>(i);
        }
        EXPECT_EQ(hits, expected) << label << " | runs of one, gap \"" << gap << "\"" << (folder ? " (folder)" : "");
      }
    }
  }

  void ExpectSameAnswersForQueries(const std::vector<std::string>& queries, bool languageProcessing = false) {
    TDSMExpressionParser parser(Settings(languageProcessing));
    for (const std::string& query : queries) {
      const TExpressionPtr expression = parser.Parse(query);
      ASSERT_NE(expression, nullptr) << query;
      ExpectSameAnswers(*expression, "query: " + query + " = " + testing::DescribeQueryExpression(expression));
    }
  }

  testing::TScopedQueryOptions fOptions;
};

TEST_F(NameMatcherEquivalenceTest, WordsWildcardsAndPhrasesAnswerAsTheTree) {
  ExpectSameAnswersForQueries({
      "photo", "PHOTO", "Photo.jpg", "name:photo", "*photo*.jpg", "photo*", "*.jpg", "*jpg", "*.JPG", "?hoto*",
      "*photo", "p*o", "*.kmz", "*.jps", "*o*.jps", "*", "*.*", "*.", "readme.*", "x", "jpg", ".jpg", "o", "i", "s",
      "ss", "is", "0123456789abcdefghijklmnopqrstuvwxyzphoto", "\"a long name with many words and a photo in the middle\"",
      "many words and a photo in the middle of it.jpg",
      "\"word\"", "\"photo\"", "\"WORD\"", "\"wor*\"", "\"a word\"", "\"word.txt\"", "name:a;photo", "semi;colon",
  });
}

TEST_F(NameMatcherEquivalenceTest, UnicodeCaseTrapsAnswerAsTheTree) {
  ExpectSameAnswersForQueries({
      "BJÖRK", "björk", "bjork", "BJO\xCC\x88RK", "résumé", "re\xCC\x81sume\xCC\x81", "İstanbul", "istanbul",
      "ISTANBUL", "ı", "İ", "STRASSE", "straße", "ß", "ſ", "ſtra", "σίσυφος", "ΣΊΣΥΦΟΣ", "ς", "σ", "москва",
      "МОСКВА", "東京", "写真", "写真*", "*写真", "🎉", "🎉party", "k", "KELVIN", "\xE2\x84\xAA", "*ö*k*",
      "\"björk\"", "\"МОСКВА\"",
  });
}

TEST_F(NameMatcherEquivalenceTest, RegularExpressionsAnswerAsTheTree) {
  ExpectSameAnswersForQueries({
      "~photo", "~^photo", "~PHOTO\\.jpg$", "~[а-я]+", "~^.$", "~ß", "~(?-i)Photo", "~\\bword\\b",
      "~^$", "~σίσυφος", "~\\p{Han}", "!~jpg", "name:!~^photo",
  });
}

TEST_F(NameMatcherEquivalenceTest, ConjunctionsNegationsAndKindsAnswerAsTheTree) {
  ExpectSameAnswersForQueries({
      "photo jpg", "photo AND jpg", "photo OR björk", "photo,москва", "(photo OR москва) jpg",
      "photo OR (björk mp3)", "name:!=photo", "!=photo", "photo !=jpg", "photo attribute:D", "photo attribute:!=D",
      "attribute:D", "attribute:!=D", "attribute:D OR photo", "\"word\" OR ~^ſ",
  });
}

TEST_F(NameMatcherEquivalenceTest, NormalisedQueryValuesAnswerAsTheTree) {
  fOptions.Options().SetMatchNormalizedText(true);
  ExpectSameAnswersForQueries({"BJÖRK", "résumé", "İstanbul", "~ö"});
}

// Trees that the parser does not build but a caller may: files-only and
// folders-only joined in, inactive and empty children, the plain operators,
// negated nodes and the case flag, which names do not look at.
TEST_F(NameMatcherEquivalenceTest, TreesBuiltByHandAnswerAsTheTree) {
  TDSMExpressionParser parser(Settings(false));
  const auto name = [](std::string value, TStringOperator op, bool negate = false, bool wholeWord = false,
                       bool caseSensitive = false) -> TExpressionPtr {
    return New<TStringExpression>(TStringExpressionParameters::Create(
        std::move(value), op, TViewTypeHelper::ToMetaData(TViewType::vt_Name), negate, wholeWord, caseSensitive));
  };
  const auto kind = [](TFilesFolders filesFolders) -> TExpressionPtr {
    return New<TFilesAndFoldersExpression>(filesFolders);
  };
  const auto inactive = [](TExpressionPtr expression) {
    expression->SetActive(false);
    return expression;
  };
  const auto size = New<TNumericExpression>(TViewTypeHelper::ToMetaData(TViewType::vt_Size), TOperator::Larger, 1,
                                            false);
  using enum TStringOperator;
  const std::vector<std::pair<std::string, TExpressionPtr>> trees = {
      {"files only", parser.Parse("photo")->CombineAnd(kind(TFilesFolders::ffFilesOnly))},
      {"folders only", kind(TFilesFolders::ffFoldersOnly)->CombineAnd(parser.Parse("björk OR ~^ı"))},
      {"files and folders", parser.Parse("photo")->CombineAnd(kind(TFilesFolders::ffFilesAndFolders))},
      {"kind alone", kind(TFilesFolders::ffFilesAndFolders)},
      {"inactive size", parser.Parse("photo")->CombineAnd(inactive(size))},
      {"empty value", TMultiExpression::Combine<TExpressionAnd>({name("", Contains), name("photo", Contains)})},
      {"only empty", TMultiExpression::Combine<TExpressionAnd>({name("", Matches)})},
      {"empty OR", TMultiExpression::Combine<TExpressionOr>({})},
      {"empty Matches", name("", Matches)},
      {"empty NotMatches", name("", NotMatches)},
      {"Equals", name("photo.JPG", Equals)},
      {"Equals non-ASCII", name("björk", Equals)},
      {"StartsWith", name("phot", StartsWith)},
      {"Contains", name("ÖRK", Contains)},
      {"Contains stars", name("*photo*", Contains)},
      {"EndsWith", name(".jpg", EndsWith)},
      {"NotEndsWith", name(".jpg", NotEndsWith)},
      {"negated Contains", name("photo", Contains, true)},
      {"negated NotContains", name("photo", NotContains, true)},
      {"negated Matches", name("*.jpg", Matches, true)},
      {"case flag", name("PHOTO", Contains, false, false, true)},
      {"case flag regex", name("PHOTO", MatchesRegEx, false, false, true)},
      // The parser refuses such a pattern; a tree built otherwise may hold one.
      {"invalid regex", name("(", MatchesRegEx)},
      {"whole word", name("word", Matches, false, true)},
      {"whole word negated", name("word", NotMatches, false, true)},
      {"negated folders", [] {
         auto expression = New<TFilesAndFoldersExpression>(TFilesFolders::ffFoldersOnly);
         expression->Negate();
         return TExpressionPtr(expression);
       }()},
  };
  for (const auto& [label, tree] : trees) ExpectSameAnswers(*tree, label);
}

TEST_F(NameMatcherEquivalenceTest, TermsBeyondNameAndKindLeaveTheTestToTheTree) {
  for (const bool languageProcessing : {false, true}) {
    TDSMExpressionParser parser(Settings(languageProcessing));
    for (const char* query :
         {"size:>1MB", "photo size:>1MB", "photo OR size:>1", "modified:today", "path:home",
          "path:/home/me", "name:docs/y", "~a/b", "ext:pdf", "content:photo", "owner:root", "attribute:H",
          "attribute:DH", "photo attribute:R", "keyword:x"}) {
      const TExpressionPtr expression = parser.Parse(query);
      ASSERT_NE(expression, nullptr) << query;
      EXPECT_EQ(CompileNameMatcher(*expression), nullptr)
          << query << " = " << testing::DescribeQueryExpression(expression);
    }
  }
  // A bare value that also reads as an extension or a size is more than a name test.
  TDSMExpressionParser parser(Settings(true));
  for (const char* query : {".jpg", "10MB", "today"})
    EXPECT_EQ(CompileNameMatcher(*parser.Parse(query)), nullptr) << query;
}

}  // namespace
}  // namespace qel
