// How fast the search box reads a query as the user types it: every key
// press lexes the text, parses it into a filter expression and colours it
// token by token for the edit, so all three must fit well within one frame
// (16 ms) even for a long query. Queries of about 10, 50 and 300 tokens are
// generated from a fixed random start: terms with and without a property and
// an operator (name, path, size, extension), blank, comma, AND and OR between
// them and round brackets nested up to four deep. Three operations are timed
// separately on the same texts:
//   lex:    a fresh lexer reads every token to the end of the text;
//   parse:  the search box's parser (language processing on, brackets on);
//   colour: the colour mapping of the search box's edit, one function reused
//           for all calls as the edit keeps it.
// Each figure is the median of several runs of many repetitions, wall and CPU
// time per operation in µs. There is no peer program to measure beside these:
// a parser of this query language exists only inside the program itself.
//
//   query_bench [--quick] [--runs R]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchOptionsObject.h"
#include "bench/BenchSupport.h"
#include "core/CommandLine.h"
#include "core/Core.h"
#include "options/global/GlobalOptionsConfig.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "query/Lexer.h"
#include "query/LexerGrammar.h"
#include "query/ParsingInterfaces.h"
#include "query/Parser.h"
#include "query/SyntaxColorizing.h"

namespace {

using Clock = std::chrono::steady_clock;

struct TQueryBenchOptions {
  int Runs = 7;
  // Each run repeats an operation until it has taken at least this long.
  double RunSeconds = 0.1;
};

TQueryBenchOptions ParseQueryBenchOptions(int argc, char** argv) {
  TQueryBenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--quick") {
      options.Runs = 2;
      options.RunSeconds = 0.01;
    } else if (argument == "--runs" && i + 1 < argc) {
      options.Runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: query_bench [--quick] [--runs R]\n");
      std::exit(2);
    }
  }
  return options;
}

// --- the queries ------------------------------------------------------------------------

const char* const kQueryBenchWords[] = {"report", "invoice", "IMG_2023", "notes", "Übersicht", "backup",
                                        "main.cpp", "photo", "README", "Rechnung", "draft", "budget"};
const char* const kQueryBenchProperties[] = {"name:", "path:", "size:", "ext:"};
const char* const kQueryBenchSizes[] = {"1MB", "500KB", "2GB", "100", "10kb"};
const char* const kQueryBenchExtensions[] = {"pdf", "jpg", "docx", "txt", "cpp;h"};
const char* const kQueryBenchSizeOperators[] = {">", ">=", "<", "<=", "="};
const char* const kQueryBenchJoins[] = {" ", " ", ", ", " OR ", " AND "};

template <class T, std::size_t N>
const T& QueryBenchPick(std::mt19937& random, const T (&choices)[N]) {
  return choices[random() % N];
}

// One term: a bare word, or a property with a value, perhaps behind an operator.
std::string MakeQueryBenchTerm(std::mt19937& random) {
  if (random() % 2 == 0) return QueryBenchPick(random, kQueryBenchWords);
  const std::string property = QueryBenchPick(random, kQueryBenchProperties);
  if (property == "size:") return property + QueryBenchPick(random, kQueryBenchSizeOperators) +
                                  QueryBenchPick(random, kQueryBenchSizes);
  if (property == "ext:") return property + QueryBenchPick(random, kQueryBenchExtensions);
  return property + (random() % 3 == 0 ? "=" : "") + QueryBenchPick(random, kQueryBenchWords);
}

std::size_t CountQueryBenchTokens(const std::string& text, const std::shared_ptr<qel::ILexerGrammar>& grammar) {
  qel::TExpressionLexer lexer(text, grammar);
  std::size_t count = 0;
  while (lexer.NextToken()) ++count;
  return count;
}

// Terms joined by conjunctions, brackets opened before a term and closed after
// one at random, all closed at the end, until the lexer reads at least the
// wanted number of tokens.
std::string MakeQueryBenchQuery(std::size_t wantedTokens, unsigned randomStart,
                                const std::shared_ptr<qel::ILexerGrammar>& grammar) {
  std::mt19937 random(randomStart);
  std::string text;
  int open = 0;
  while (true) {
    if (!text.empty()) text += QueryBenchPick(random, kQueryBenchJoins);
    while (open < 4 && random() % 4 == 0) {
      text += '(';
      ++open;
    }
    text += MakeQueryBenchTerm(random);
    while (open > 0 && random() % 3 == 0) {
      text += ')';
      --open;
    }
    std::string closed = text + std::string(static_cast<std::size_t>(open), ')');
    if (CountQueryBenchTokens(closed, grammar) >= wantedTokens) return closed;
  }
}

// --- measuring ------------------------------------------------------------------------

struct TQueryBenchFigures {
  bench::TFigureSeries WallMicros;
  bench::TFigureSeries CpuMicros;
  long Repetitions = 0;
};

// Runs the operation until a run has taken long enough, per run; the figures
// are per operation.
TQueryBenchFigures MeasureQueryBenchOperation(const TQueryBenchOptions& options,
                                              const std::function<void()>& operation) {
  operation();  // warm the caches and the one-time set-ups
  TQueryBenchFigures figures;
  for (int run = 0; run < options.Runs; ++run) {
    const auto started = Clock::now();
    const double cpu = bench::ProcessCpuSeconds();
    long repetitions = 0;
    double wall = 0;
    do {
      for (int i = 0; i < 16; ++i) operation();
      repetitions += 16;
      wall = std::chrono::duration<double>(Clock::now() - started).count();
    } while (wall < options.RunSeconds);
    figures.WallMicros.Add(wall * 1e6 / static_cast<double>(repetitions));
    figures.CpuMicros.Add((bench::ProcessCpuSeconds() - cpu) * 1e6 / static_cast<double>(repetitions));
    figures.Repetitions = repetitions;
  }
  return figures;
}

void PrintQueryBenchFigures(const char* label, const TQueryBenchFigures& figures) {
  std::printf("  %-8s %12.2f %12.2f %12.2f %10ld\n", label, figures.WallMicros.Min(), figures.WallMicros.Median(),
              figures.CpuMicros.Median(), figures.Repetitions);
}

constexpr double kQueryBenchFrameMicros = 16'000;

void BenchQueries(const TQueryBenchOptions& options) {
  qel::TGrammarSettings settings;
  settings.LanguageProcessing = true;
  settings.SupportBrackets = true;
  const std::shared_ptr<qel::ILexerGrammar> grammar = qel::New<qel::TDSMLexerGrammar>(settings);
  qel::TDSMExpressionParser parser(settings);
  const qel::TStringCustomStyleMappingFunction colouring = qel::TDSMSyntaxColorizing::GetColorMapping(grammar, {});

  std::printf("search-box grammar with language processing and brackets; figures per operation in µs:\n"
              "best and median wall time and median CPU time of %d runs, each of at least %.0f ms\n",
              options.Runs, options.RunSeconds * 1e3);
  double largestParseAndColour = 0;
  for (const std::size_t wanted : {std::size_t{10}, std::size_t{50}, std::size_t{300}}) {
    const std::string text = MakeQueryBenchQuery(wanted, 20250611 + static_cast<unsigned>(wanted), grammar);
    const std::size_t tokens = CountQueryBenchTokens(text, grammar);
    const auto bracketPairs = std::count(text.begin(), text.end(), '(');
    std::printf("\n== %zu tokens, %zu characters, %ld bracket pairs\n", tokens, text.size(),
                static_cast<long>(bracketPairs));
    if (text.size() <= 120) std::printf("  query: %s\n", text.c_str());
    else std::printf("  query: %.120s...\n", text.c_str());
    if (!parser.Parse(text)) throw std::runtime_error("the generated query parses to nothing: " + text);
    if (colouring(text).empty()) throw std::runtime_error("the generated query colours to nothing: " + text);

    std::printf("  %-8s %12s %12s %12s %10s\n", "", "wall best", "wall median", "cpu median", "reps/run");
    const TQueryBenchFigures lex = MeasureQueryBenchOperation(options, [&] {
      if (CountQueryBenchTokens(text, grammar) != tokens) throw std::runtime_error("lexing differs");
    });
    PrintQueryBenchFigures("lex", lex);
    const TQueryBenchFigures parse = MeasureQueryBenchOperation(options, [&] {
      if (!parser.Parse(text)) throw std::runtime_error("parsing differs");
    });
    PrintQueryBenchFigures("parse", parse);
    const TQueryBenchFigures colour = MeasureQueryBenchOperation(options, [&] {
      if (colouring(text).empty()) throw std::runtime_error("colouring differs");
    });
    PrintQueryBenchFigures("colour", colour);
    const double both = parse.WallMicros.Median() + colour.WallMicros.Median();
    std::printf("  parse + colour %.1f µs (%.2f µs per token)\n", both, both / static_cast<double>(tokens));
    largestParseAndColour = both;
  }
  std::printf("\ntarget: the longest query parses and colours in well under one frame (%.0f µs); measured "
              "%.1f µs (%.1f%% of a frame): %s\n",
              kQueryBenchFrameMicros, largestParseAndColour, largestParseAndColour / kQueryBenchFrameMicros * 100,
              largestParseAndColour < kQueryBenchFrameMicros / 4 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const TQueryBenchOptions options = ParseQueryBenchOptions(argc, argv);
    bench::PrintBenchSetting("query_bench");
    const bench::TBenchOptionsObject optionsObject("tolvane-qbench");
    BenchQueries(options);
    std::printf("\npeak memory %.0f MiB (process peak RSS)\n", bench::PeakResidentMiB());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "query_bench: %s\n", error.what());
    return 1;
  }
}
