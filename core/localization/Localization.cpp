#include "core/localization/Localization.h"

#include <algorithm>
#include <mutex>

#include "core/CommandLine.h"
#include "core/Translate.h"
#include "core/containers/ConcurrentDictionary.h"
#include "core/localization/LanguageMatching.h"
#include "core/localization/LanguageNames.h"
#include "core/localization/MoCatalogue.h"
#include "core/logging/CommonMessageManager.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "platform/UserLanguages.h"

namespace qel {
namespace {

constexpr std::string_view kSourceLanguage = "en";

struct TState {
  std::mutex Lock;
  std::span<const TEmbeddedCatalogue> Catalogues = ProductCatalogues();
  std::string Current{kSourceLanguage};
  std::shared_ptr<const TMoCatalogue> Catalogue;  // none for the source language
  bool Initialized = false;
};

TState& State() {
  static TState state;
  return state;
}

std::vector<std::string> AvailableLanguages(std::span<const TEmbeddedCatalogue> catalogues) {
  std::vector<std::string> languages{std::string(kSourceLanguage)};
  for (const auto& catalogue : catalogues) languages.emplace_back(catalogue.Language);
  std::sort(languages.begin(), languages.end());
  languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
  return languages;
}

std::string NormalizedLanguage(std::string_view language) {
  std::string code = LowerCaseText(language);
  std::replace(code.begin(), code.end(), '_', '-');
  return code;
}

// The catalogue of the language; none for the source language.
std::shared_ptr<const TMoCatalogue> LoadCatalogue(std::string_view language,
                                                  std::span<const TEmbeddedCatalogue> catalogues) {
  const auto found = std::find_if(catalogues.begin(), catalogues.end(),
                                  [&](const auto& catalogue) { return catalogue.Language == language; });
  if (found == catalogues.end()) return nullptr;
  return std::make_shared<const TMoCatalogue>(found->Data);
}

TTranslator TranslatorOf(std::shared_ptr<const TMoCatalogue> catalogue) {
  if (!catalogue) return {};
  return [catalogue = std::move(catalogue)](std::string_view text) { return catalogue->Translate(text); };
}

std::string UserDisplayLanguage() {
  const auto preferred = platform::PreferredUiLanguages();
  return preferred.empty() ? std::string(kSourceLanguage) : preferred.front();
}

}  // namespace

void TLocalization::Initialize() {
  {
    std::lock_guard lock(State().Lock);
    if (State().Initialized) return;
    State().Initialized = true;
  }
  std::string language = FindPathAfterSwitch("Language");
  if (language.empty()) language = ChooseStartLanguage(platform::PreferredUiLanguages());
  SetCurrentLanguage(language);
}

std::string TLocalization::ChooseStartLanguage(std::span<const std::string> preferredLanguages) {
  const std::string available = JoinLanguageList(GetAvailableLanguages());
  TCommonMessageManager::WriteDebug("Available languages: " + available);
  std::string language = FindPreferredLanguage(available, preferredLanguages).CatalogueLanguage;
  return language.empty() ? std::string(kSourceLanguage) : language;
}

std::string TLocalization::GetCurrentLanguage() {
  std::lock_guard lock(State().Lock);
  return State().Current;
}

void TLocalization::SetCurrentLanguage(std::string_view language) {
  const std::string code = NormalizedLanguage(language);
  TCommonMessageManager::WriteDebug("SetCurrentLanguage(): " + std::string(language));
  {
    auto& state = State();
    std::lock_guard lock(state.Lock);
    if (SameTextAscii(code, state.Current)) return;
    const auto available = AvailableLanguages(state.Catalogues);
    if (std::find(available.begin(), available.end(), code) == available.end()) return;
    try {
      state.Catalogue = LoadCatalogue(code, state.Catalogues);
    } catch (const EInvalidCatalogue& error) {
      TCommonMessageManager::WriteError("The catalogue of the language \"%s\" cannot be read.", {code}, error);
      return;
    }
    SetTranslator(TranslatorOf(state.Catalogue));
    state.Current = code;
  }
  GetOnChange().Raise(code);
}

std::vector<std::string> TLocalization::GetAvailableLanguages() {
  std::lock_guard lock(State().Lock);
  return AvailableLanguages(State().Catalogues);
}

bool TLocalization::IsTranslated() { return !StartsTextAscii(GetCurrentLanguage(), kSourceLanguage); }

std::string TLocalization::TranslateInContext(std::string_view context, std::string_view text) {
  std::shared_ptr<const TMoCatalogue> catalogue;
  {
    std::lock_guard lock(State().Lock);
    catalogue = State().Catalogue;
  }
  return catalogue ? catalogue->Translate(text, context) : std::string(text);
}

std::string TLocalization::GetNativeName(std::string_view langId) { return NativeLanguageName(langId); }

std::string TLocalization::GetLocalizedName(std::string_view langId) {
  return LocalizedLanguageName(langId, UserDisplayLanguage());
}

std::string TLocalization::GetLangID(std::string_view nativeName) {
  return FindLanguageByNativeName(nativeName, GetAvailableLanguages());
}

TLanguageChangeEvent& TLocalization::GetOnChange() {
  static TLanguageChangeEvent event;
  return event;
}

std::shared_ptr<ISimpleDictionary<std::string, std::string>> TLocalization::GetSourceMemory() {
  static const std::shared_ptr<ISimpleDictionary<std::string, std::string>> memory =
      New<TConcurrentDictionary<std::string, std::string>>();
  return memory;
}

void TLocalization::UseCatalogues(std::span<const TEmbeddedCatalogue> catalogues) {
  std::lock_guard lock(State().Lock);
  State().Catalogues = catalogues;
  State().Current = kSourceLanguage;
  State().Catalogue = nullptr;
  SetTranslator({});
}

}  // namespace qel
