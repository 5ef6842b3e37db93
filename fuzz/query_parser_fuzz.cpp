// Feeds arbitrary text to the query lexer, the parsers of the search box and
// of the content field, and the search box's colouring, as a user may type or
// paste it: no crash, no hang, the raw strings of the tokens always rejoin to
// the text, and so do the coloured parts. The builders read the product
// options, so an options object lives on a registry and folder of its own,
// made once before the first input and removed when the run ends.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "query/Lexer.h"
#include "query/LexerGrammar.h"
#include "query/Parser.h"
#include "query/SyntaxColorizing.h"

namespace {

// The options file is never written; the folder only gives it a place.
class TFuzzFolder {
 public:
  TFuzzFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) abort();
    fPath = pattern;
  }
  TFuzzFolder(const TFuzzFolder&) = delete;
  TFuzzFolder& operator=(const TFuzzFolder&) = delete;
  ~TFuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(fPath, ignored);
  }

  [[nodiscard]] const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
};

struct TQueryFuzzWorld {
  TQueryFuzzWorld() {
    qel::SetProcessArguments({});
    Options = qel::New<qel::TQELDiskSpaceGlobalOptions>(qel::TGlobalOptionsConfig::Create(
        Folder.Path() + "/Settings.xml", qel::TSaveBeforeDestroy::sbdNever, 0, false));
    qel::TGrammarSettings settings;
    settings.LanguageProcessing = true;
    settings.AvailableFileGroups = Options->GetFileTypes();
    SearchBox = qel::New<qel::TDSMExpressionParser>(settings);
    ContentField = qel::New<qel::TExpressionParser>(qel::New<qel::TContentLexerGrammar>());
    Colouring = qel::TDSMSyntaxColorizing::GetColorMapping(SearchBox->GetLexerGrammar(), nullptr);
  }

  // Declared first, so removed last.
  TFuzzFolder Folder;
  qel::platform::testing::TScopedRegistryRoot Registry;
  std::shared_ptr<qel::TQELDiskSpaceGlobalOptions> Options;
  std::shared_ptr<qel::IExpressionParser> SearchBox;
  std::shared_ptr<qel::IExpressionParser> ContentField;
  qel::TStringCustomStyleMappingFunction Colouring;
};

// Made by LLVMFuzzerInitialize before the first input. A static of this
// function, it goes at the normal end of the run (with its folder), before
// the statics that its construction made.
TQueryFuzzWorld& QueryFuzzWorld() {
  static TQueryFuzzWorld world;
  return world;
}

void CheckQueryTokensRejoin(const std::string& text, const std::shared_ptr<qel::ILexerGrammar>& grammar) {
  const auto lexer = qel::New<qel::TExpressionLexer>(text, grammar);
  std::string joined;
  while (lexer->NextToken()) joined += lexer->GetCurrentToken().TokenRawString;
  joined += lexer->GetCurrentToken().TokenRawString;
  if (joined != text) abort();
}

void CheckColouredPartsRejoin(const qel::TStringCustomStyleMappingFunction& colouring, const std::string& text) {
  std::string joined;
  for (const qel::TStyledTextPart& part : colouring(text)) joined += part.first;
  if (joined != text) abort();
}

void ParseQueryText(qel::IExpressionParser& parser, const std::string& text) {
  try {
    const qel::TExpressionPtr expression = parser.Parse(text);
    // The text of the tree walks all of it, as the search does when it shows the query.
    if (expression) (void)expression->ToString();
  } catch (const qel::Exception&) {
    // Refused terms, invalid regular expressions and too deep nesting are reported to the user.
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)QueryFuzzWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TQueryFuzzWorld& world = QueryFuzzWorld();
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckQueryTokensRejoin(text, world.SearchBox->GetLexerGrammar());
  CheckQueryTokensRejoin(text, world.ContentField->GetLexerGrammar());
  CheckColouredPartsRejoin(world.Colouring, text);
  ParseQueryText(*world.SearchBox, text);
  ParseQueryText(*world.ContentField, text);
  return 0;
}
