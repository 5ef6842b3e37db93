// Feeds arbitrary text to the query lexer and parsers of the search box and
// of the content field, as a user may type it: no crash, no hang, and the
// raw strings of the tokens always rejoin to the text. The builders read the
// product options, so an options object lives on a registry and folder of
// its own for the whole run.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/CommandLine.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "options/product/DiskSpaceGlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "query/Lexer.h"
#include "query/LexerGrammar.h"
#include "query/Parser.h"

namespace {

struct TQueryFuzzWorld {
  TQueryFuzzWorld() {
    qel::SetProcessArguments({});
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) abort();
    Folder = pattern;
    Options = qel::New<qel::TQELDiskSpaceGlobalOptions>(qel::TGlobalOptionsConfig::Create(
        Folder + "/Settings.xml", qel::TSaveBeforeDestroy::sbdNever, 0, false));
    qel::TGrammarSettings settings;
    settings.LanguageProcessing = true;
    settings.AvailableFileGroups = Options->GetFileTypes();
    SearchBox = qel::New<qel::TDSMExpressionParser>(settings);
    ContentField = qel::New<qel::TExpressionParser>(qel::New<qel::TContentLexerGrammar>());
  }

  qel::platform::testing::TScopedRegistryRoot Registry;
  std::string Folder;
  std::shared_ptr<qel::TQELDiskSpaceGlobalOptions> Options;
  std::shared_ptr<qel::IExpressionParser> SearchBox;
  std::shared_ptr<qel::IExpressionParser> ContentField;
};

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

void ParseQueryText(qel::IExpressionParser& parser, const std::string& text) {
  try {
    (void)parser.Parse(text);
  } catch (const qel::Exception&) {
    // Refused terms and invalid regular expressions are reported to the user.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TQueryFuzzWorld& world = QueryFuzzWorld();
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckQueryTokensRejoin(text, world.SearchBox->GetLexerGrammar());
  CheckQueryTokensRejoin(text, world.ContentField->GetLexerGrammar());
  ParseQueryText(*world.SearchBox, text);
  ParseQueryText(*world.ContentField, text);
  return 0;
}
