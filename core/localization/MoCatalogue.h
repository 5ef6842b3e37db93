#pragma once
// A GNU gettext message catalogue in the MO format, read from memory (the
// catalogues are carried inside the program, where libintl cannot reach them).
// Only singular look-ups: a plural entry answers with its first form.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Exceptions.h"

namespace qel {

// The bytes are not an MO catalogue, or one whose tables point outside it.
QEL_EXCEPTION_CLASS(EInvalidCatalogue, EStreamError);

class TMoCatalogue {
 public:
  // Parses and copies the catalogue; raises EInvalidCatalogue.
  explicit TMoCatalogue(std::span<const unsigned char> data);

  // The translation of the text, within a context when one is given; nullopt
  // when the catalogue has none (or only an empty one).
  [[nodiscard]] std::optional<std::string> Lookup(std::string_view text, std::string_view context = {}) const;
  // The translation, or the text itself.
  [[nodiscard]] std::string Translate(std::string_view text, std::string_view context = {}) const;

  // The catalogue's header entry (the translation of the empty text).
  [[nodiscard]] const std::string& Header() const noexcept { return fHeader; }
  [[nodiscard]] std::size_t Count() const noexcept { return fTranslations.size(); }

 private:
  std::unordered_map<std::string, std::string> fTranslations;
  std::string fHeader;
};

}  // namespace qel
