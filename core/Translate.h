#pragma once
// Translation of user-visible texts. The localisation module installs the
// translator at start-up; until then texts stay as written (English).

#include <functional>
#include <string>
#include <string_view>

namespace qel {

using TTranslator = std::function<std::string(std::string_view)>;

// The translated form of a text; the text itself when no translator is set or
// it knows no translation.
std::string Translate(std::string_view text);

// Installs (or, with an empty function, removes) the translator.
void SetTranslator(TTranslator translator);

}  // namespace qel
