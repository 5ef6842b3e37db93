#include "core/Translate.h"

#include <mutex>
#include <shared_mutex>

namespace qel {
namespace {

std::shared_mutex gTranslatorLock;
TTranslator& Translator() {
  static TTranslator translator;
  return translator;
}

}  // namespace

std::string Translate(std::string_view text) {
  std::shared_lock lock(gTranslatorLock);
  const auto& translator = Translator();
  return translator ? translator(text) : std::string(text);
}

void SetTranslator(TTranslator translator) {
  std::unique_lock lock(gTranslatorLock);
  Translator() = std::move(translator);
}

}  // namespace qel
