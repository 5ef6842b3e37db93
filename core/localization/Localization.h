#pragma once
// The user-interface language: chosen when the program starts, switched at
// run time. Texts are translated from the message catalogues carried inside
// the program (one per language, domain "default"); English is the source
// language and needs none. The chosen catalogue serves qel::Translate.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/containers/DictionaryInterfaces.h"
#include "core/localization/EmbeddedCatalogues.h"
#include "core/localization/LanguageChangeEvent.h"

namespace qel {

class TLocalization {
 public:
  TLocalization() = delete;

  // Chooses and sets the language at start: the value of the switch
  // "Language", else the first of the user's preferred languages that a
  // catalogue serves, else "en". Runs once; later calls do nothing.
  static void Initialize();
  // The language Initialize chooses for the given preferred languages.
  [[nodiscard]] static std::string ChooseStartLanguage(std::span<const std::string> preferredLanguages);

  // The current language code in lower case ("en", "de", "pt-br").
  [[nodiscard]] static std::string GetCurrentLanguage();
  // Switches to the language ("pt_BR" counts as "pt-br") and raises OnChange;
  // the current language and one without a catalogue change nothing.
  static void SetCurrentLanguage(std::string_view language);

  // "en" and the languages of the catalogues, sorted.
  [[nodiscard]] static std::vector<std::string> GetAvailableLanguages();
  // False for English in any of its regional forms.
  [[nodiscard]] static bool IsTranslated();

  // The text translated within a context of the domain "default" (the crash
  // report's dialogs use "TME.<form>.<item>.Caption"); the text itself when the
  // current catalogue has no translation.
  [[nodiscard]] static std::string TranslateInContext(std::string_view context, std::string_view text);

  // The language's name in that language, and in the user's display language.
  [[nodiscard]] static std::string GetNativeName(std::string_view langId);
  [[nodiscard]] static std::string GetLocalizedName(std::string_view langId);
  // The available language whose native name is the text; raises
  // EInvalidArgumentValue when there is none.
  [[nodiscard]] static std::string GetLangID(std::string_view nativeName);

  [[nodiscard]] static TLanguageChangeEvent& GetOnChange();
  // A process-wide dictionary of source texts, created on first use.
  [[nodiscard]] static std::shared_ptr<ISimpleDictionary<std::string, std::string>> GetSourceMemory();

  // Offers these catalogues instead of the program's own (tests carry
  // catalogues of their own); the language goes back to "en".
  static void UseCatalogues(std::span<const TEmbeddedCatalogue> catalogues);
};

}  // namespace qel
