#pragma once
// The message catalogues carried inside the program: one MO catalogue of the
// domain "default" per language. The build compiles the .po files of locale/
// and generates the definition of ProductCatalogues.

#include <span>
#include <string_view>

namespace qel {

struct TEmbeddedCatalogue {
  std::string_view Language;  // lower-case code: "de", "pt-br", "zh-hans"
  std::span<const unsigned char> Data;
};

[[nodiscard]] std::span<const TEmbeddedCatalogue> ProductCatalogues();

}  // namespace qel
