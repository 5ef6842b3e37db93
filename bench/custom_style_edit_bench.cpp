// What the search box's styled edit costs per key press and per mouse event:
// the edit colours its whole text and lays out every part at each paint, and
// walks the parts character by character at each hit test, so a long query
// must still paint well within one frame (16 ms). A query of about 2,000
// characters and 500 tokens (terms with and without a property and operator,
// joined by blanks, commas, AND and OR, in brackets) is generated from a
// fixed random start and shown in a 600 px edit with the search box's
// colouring, offscreen. Timed in one run, on the same text:
//   parse:    the search box's parser (what query_bench measures);
//   colour:   the colour mapping alone (also in query_bench);
//   paint:    one paint of the focused edit (colours, lays out, draws);
//   key:      a typed character and its paint, then Backspace and its paint
//             (per key press: Qt's own editing plus colour plus paint);
//   hit test: CharIndexFromX at points across the edit.
// Then a 100,000-character query is pasted once: the paste, its first paint,
// a hit test at the right edge and a key press at the end, each timed once.
// Figures per operation in µs, best and median wall time and median CPU time
// of several runs. No peer program exists for this widget.
//
//   custom_style_edit_bench [--quick] [--runs R]

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "bench/BenchOptionsObject.h"
#include "bench/BenchSupport.h"
#include "core/CommandLine.h"
#include "core/Core.h"
#include "options/global/GlobalOptionsConfig.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "query/LexerGrammar.h"
#include "query/Parser.h"
#include "query/SyntaxColorizing.h"
#include "ui/kit/CustomStyleEdit.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

struct TEditBenchOptions {
  int Runs = 7;
  double RunSeconds = 0.2;
};

TEditBenchOptions ParseEditBenchOptions(int argc, char** argv) {
  TEditBenchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--quick") {
      options.Runs = 2;
      options.RunSeconds = 0.02;
    } else if (argument == "--runs" && i + 1 < argc) {
      options.Runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: custom_style_edit_bench [--quick] [--runs R]\n");
      std::exit(2);
    }
  }
  return options;
}

// --- the query ------------------------------------------------------------------------

const char* const kEditBenchWords[] = {"report", "invoice", "IMG_2023", "notes", "Übersicht", "backup",
                                       "main.cpp", "photo", "README", "Rechnung", "draft", "budget"};
const char* const kEditBenchProperties[] = {"name:", "path:", "size:", "ext:"};
const char* const kEditBenchSizes[] = {"1MB", "500KB", "2GB", "100"};
const char* const kEditBenchExtensions[] = {"pdf", "jpg", "docx", "txt", "cpp;h"};
const char* const kEditBenchOperators[] = {">", ">=", "<", "<=", "="};
const char* const kEditBenchJoins[] = {" ", " ", ", ", " OR ", " AND "};

template <class T, std::size_t N>
const T& EditBenchPick(std::mt19937& random, const T (&choices)[N]) {
  return choices[random() % N];
}

std::string MakeEditBenchTerm(std::mt19937& random) {
  if (random() % 2 == 0) return EditBenchPick(random, kEditBenchWords);
  const std::string property = EditBenchPick(random, kEditBenchProperties);
  if (property == "size:") return property + EditBenchPick(random, kEditBenchOperators) +
                                  EditBenchPick(random, kEditBenchSizes);
  if (property == "ext:") return property + EditBenchPick(random, kEditBenchExtensions);
  return property + EditBenchPick(random, kEditBenchWords);
}

// Terms joined at random, some in brackets, until the text is that long;
// a term after which the query no longer parses is left out.
std::string MakeEditBenchQuery(std::size_t characters, unsigned randomStart, qel::TDSMExpressionParser& parser) {
  std::mt19937 random(randomStart);
  std::string text;
  while (text.size() < characters) {
    std::string longer = text;
    if (!longer.empty()) longer += EditBenchPick(random, kEditBenchJoins);
    const bool bracket = random() % 6 == 0;
    if (bracket) longer += '(';
    longer += MakeEditBenchTerm(random);
    if (bracket) longer += ')';
    try {
      if (parser.Parse(longer)) text = std::move(longer);
    } catch (const std::exception&) {
      // The parser rejects this term here; another one follows.
    }
  }
  return text;
}

// --- measuring ------------------------------------------------------------------------

struct TEditBenchFigures {
  TFigureSeries WallMicros;
  TFigureSeries CpuMicros;
  long Repetitions = 0;
};

// Repeats the call until a run has taken long enough; figures per operation,
// of which one call makes the given number.
TEditBenchFigures MeasureEditBench(const TEditBenchOptions& options, const std::function<void()>& operation,
                                   int operationsPerCall = 1) {
  operation();
  TEditBenchFigures figures;
  for (int run = 0; run < options.Runs; ++run) {
    const auto started = Clock::now();
    const double cpu = ProcessCpuSeconds();
    long repetitions = 0;
    double wall = 0;
    do {
      for (int i = 0; i < 4; ++i) operation();
      repetitions += 4;
      wall = std::chrono::duration<double>(Clock::now() - started).count();
    } while (wall < options.RunSeconds);
    const double operations = static_cast<double>(repetitions) * operationsPerCall;
    figures.WallMicros.Add(wall * 1e6 / operations);
    figures.CpuMicros.Add((ProcessCpuSeconds() - cpu) * 1e6 / operations);
    figures.Repetitions = repetitions * operationsPerCall;
  }
  return figures;
}

void PrintEditBenchFigures(const char* label, const TEditBenchFigures& figures) {
  std::printf("  %-10s %12.1f %12.1f %12.1f %10ld\n", label, figures.WallMicros.Min(), figures.WallMicros.Median(),
              figures.CpuMicros.Median(), figures.Repetitions);
}

// Wall and CPU time of one operation, in µs.
void MeasureEditBenchOnce(const char* label, const std::function<void()>& operation) {
  const auto started = Clock::now();
  const double cpu = ProcessCpuSeconds();
  operation();
  const double wall = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
  std::printf("  %-34s wall %10.1f µs   cpu %10.1f µs\n", label, wall, (ProcessCpuSeconds() - cpu) * 1e6);
}

void SendEditBenchKey(QWidget& edit, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&edit, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&edit, &release);
}

constexpr double kEditBenchFrameMicros = 16'000;

void BenchEdit(const TEditBenchOptions& options) {
  qel::TGrammarSettings settings;
  settings.LanguageProcessing = true;
  settings.SupportBrackets = true;
  const auto grammar = qel::New<qel::TDSMLexerGrammar>(settings);
  qel::TDSMExpressionParser parser(settings);

  QWidget window;
  auto* const layout = new QVBoxLayout(&window);
  auto* const edit = new qel::TQelCustomStyleEdit;
  layout->addWidget(edit);
  window.resize(600, window.sizeHint().height());
  window.show();
  window.activateWindow();
  QCoreApplication::processEvents();
  edit->setFocus();
  edit->SetCustomStyleMapping(qel::TDSMSyntaxColorizing::GetColorMapping(grammar, edit->Canvas()));
  const qel::TStringCustomStyleMappingFunction& colouring = edit->CustomStyleMapping();

  const std::string query = MakeEditBenchQuery(2000, 20250612, parser);
  edit->setText(QString::fromStdString(query));
  const std::size_t tokens = colouring(query).size();
  std::printf("search-box grammar, 600 px edit (%d px high), offscreen; query of %zu characters, %zu parts\n",
              edit->height(), query.size(), tokens);
  std::printf("  query: %.100s...\n", query.c_str());
  if (!parser.Parse(query)) throw std::runtime_error("the generated query parses to nothing");

  QImage canvas(edit->size(), QImage::Format_ARGB32_Premultiplied);
  const auto paint = [&] { edit->render(&canvas); };
  std::printf("\nper operation in µs: best and median wall time and median CPU time of %d runs of at least %.0f ms\n",
              options.Runs, options.RunSeconds * 1e3);
  std::printf("  %-10s %12s %12s %12s %10s\n", "", "wall best", "wall median", "cpu median", "reps/run");
  const TEditBenchFigures parse = MeasureEditBench(options, [&] {
    if (!parser.Parse(query)) throw std::runtime_error("parsing differs");
  });
  PrintEditBenchFigures("parse", parse);
  const TEditBenchFigures colour = MeasureEditBench(options, [&] {
    if (colouring(query).size() != tokens) throw std::runtime_error("colouring differs");
  });
  PrintEditBenchFigures("colour", colour);
  const TEditBenchFigures painted = MeasureEditBench(options, paint);
  PrintEditBenchFigures("paint", painted);
  // Two key presses per call: a character, then Backspace.
  const TEditBenchFigures key = MeasureEditBench(
      options,
      [&] {
        SendEditBenchKey(*edit, Qt::Key_X, "x");
        paint();
        SendEditBenchKey(*edit, Qt::Key_Backspace, {});
        paint();
      },
      2);
  PrintEditBenchFigures("key", key);
  int hitX = 0;
  const TEditBenchFigures hit = MeasureEditBench(options, [&] {
    hitX = (hitX + 37) % edit->width();
    if (edit->CharIndexFromX(hitX) < 0) throw std::runtime_error("no hit");
  });
  PrintEditBenchFigures("hit test", hit);
  if (edit->text() != QString::fromStdString(query)) throw std::runtime_error("the key presses changed the text");

  const double keyMicros = key.WallMicros.Median();
  std::printf("  paint without colouring %.1f µs; parse + colour %.1f µs\n",
              painted.WallMicros.Median() - colour.WallMicros.Median(),
              parse.WallMicros.Median() + colour.WallMicros.Median());
  std::printf("\ntarget: a key press (edit, colour, paint) well under one frame (%.0f µs); measured %.1f µs "
              "(%.1f%% of a frame): %s\n",
              kEditBenchFrameMicros, keyMicros, keyMicros / kEditBenchFrameMicros * 100,
              keyMicros < kEditBenchFrameMicros / 4 ? "met" : "MISSED");

  std::printf("\n100,000-character paste, each step once:\n");
  std::string huge;
  while (huge.size() < 100'000) huge += query + " ";
  huge.resize(100'000);
  const QString hugeText = QString::fromStdString(huge);
  edit->clear();
  QGuiApplication::clipboard()->setText(hugeText);
  MeasureEditBenchOnce("paste", [&] {
    edit->paste();
    if (edit->text().isEmpty()) edit->insert(hugeText);  // a platform without a clipboard
  });
  if (edit->text().size() != hugeText.size()) throw std::runtime_error("the paste lost characters");
  MeasureEditBenchOnce("colour", [&] { (void)colouring(huge); });
  MeasureEditBenchOnce("first paint", paint);
  MeasureEditBenchOnce("paint", paint);
  MeasureEditBenchOnce("hit test at the right edge", [&] {
    if (edit->CharIndexFromX(edit->width() - 4) != hugeText.size()) throw std::runtime_error("hit test");
  });
  MeasureEditBenchOnce("hit test at the left edge", [&] { (void)edit->CharIndexFromX(4); });
  MeasureEditBenchOnce("key press at the end and its paint", [&] {
    SendEditBenchKey(*edit, Qt::Key_X, "x");
    paint();
  });
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  try {
    const bench::TEditBenchOptions options = bench::ParseEditBenchOptions(argc, argv);
    bench::PrintBenchSetting("custom_style_edit_bench");
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qel::SetMainThread();
    int qtArgc = 1;
    char program[] = "custom_style_edit_bench";
    char* qtArgv[] = {program, nullptr};
    const QApplication application(qtArgc, qtArgv);
    const bench::TBenchOptionsObject optionsObject("tolvane-editbench");
    bench::BenchEdit(options);
    std::printf("\npeak memory %.0f MiB (process peak RSS)\n", bench::PeakResidentMiB());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "custom_style_edit_bench: %s\n", error.what());
    return 1;
  }
}
