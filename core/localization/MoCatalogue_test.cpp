#include "core/localization/MoCatalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/localization/EmbeddedCatalogues.h"

namespace qel {
std::span<const TEmbeddedCatalogue> TestCatalogues();

namespace {

// A catalogue in the MO layout, written by hand: header, the two string
// tables, then the strings (each with its closing NUL).
std::vector<unsigned char> MakeCatalogue(const std::vector<std::pair<std::string, std::string>>& entries,
                                         bool bigEndian = false) {
  std::vector<unsigned char> data;
  const auto word = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = bigEndian ? (3 - i) * 8 : i * 8;
      data.push_back(static_cast<unsigned char>(value >> shift));
    }
  };
  const auto count = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t originals = 28, translations = originals + count * 8;
  word(0x950412DEu);
  word(0);
  word(count);
  word(originals);
  word(translations);
  word(0);
  word(translations + count * 8);
  std::uint32_t offset = translations + count * 8;
  std::string strings;
  const auto table = [&](bool translated) {
    for (const auto& entry : entries) {
      const std::string& text = translated ? entry.second : entry.first;
      word(static_cast<std::uint32_t>(text.size()));
      word(offset);
      offset += static_cast<std::uint32_t>(text.size()) + 1;
      strings += text;
      strings += '\0';
    }
  };
  table(false);
  table(true);
  data.insert(data.end(), strings.begin(), strings.end());
  return data;
}

TEST(TMoCatalogueTest, CompiledCatalogueAnswersTextsContextsAndPlurals) {
  const TMoCatalogue catalogue(TestCatalogues()[0].Data);
  EXPECT_EQ(catalogue.Lookup("Search"), "Suchen");
  EXPECT_EQ(catalogue.Lookup("Would you like to visit the products' homepage now?"),
            "Möchten Sie jetzt die Homepage des Produkts besuchen?");
  EXPECT_EQ(catalogue.Lookup("Send", "TME.ExceptionDialog.SendButton.Caption"), "Senden");
  EXPECT_EQ(catalogue.Lookup("Send"), std::nullopt) << "a text with a context is not found without it";
  EXPECT_EQ(catalogue.Lookup("{0} file"), "{0} Datei") << "a plural entry answers with its first form";
  EXPECT_NE(catalogue.Header().find("Language: de"), std::string::npos);
  EXPECT_EQ(catalogue.Lookup(""), std::nullopt) << "the header is no translation";
}

TEST(TMoCatalogueTest, UntranslatedTextsStayEnglish) {
  const TMoCatalogue catalogue(TestCatalogues()[0].Data);
  EXPECT_EQ(catalogue.Translate("Options"), "Options") << "empty translation";
  EXPECT_EQ(catalogue.Translate("Cancel"), "Cancel") << "fuzzy entries are not compiled";
  EXPECT_EQ(catalogue.Translate("Not in the catalogue"), "Not in the catalogue");
}

TEST(TMoCatalogueTest, ReadsBothByteOrders) {
  const std::vector<std::pair<std::string, std::string>> entries = {{"", "Language: fr\n"}, {"Yes", "Oui"}};
  for (const bool bigEndian : {false, true}) {
    const auto data = MakeCatalogue(entries, bigEndian);
    const TMoCatalogue catalogue(data);
    EXPECT_EQ(catalogue.Lookup("Yes"), "Oui") << bigEndian;
    EXPECT_EQ(catalogue.Header(), "Language: fr\n");
  }
}

TEST(TMoCatalogueTest, DamagedCataloguesAreRefusedWithoutReadingOutside) {
  const auto good = MakeCatalogue({{"Yes", "Ja"}, {"No", "Nein"}});
  ASSERT_EQ(TMoCatalogue{good}.Lookup("No"), "Nein");
  // Cut anywhere, the catalogue's tables or strings reach past its end.
  for (std::size_t size = 0; size < good.size(); ++size) {
    const std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_THROW(TMoCatalogue{cut}, EInvalidCatalogue) << size;
  }

  auto badMagic = good;
  badMagic[0] ^= 0xFF;
  EXPECT_THROW(TMoCatalogue{badMagic}, EInvalidCatalogue);

  auto futureRevision = good;
  futureRevision[6] = 2;  // major revision 2
  EXPECT_THROW(TMoCatalogue{futureRevision}, EInvalidCatalogue);

  auto hugeCount = good;
  hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = 0xFF;
  EXPECT_THROW(TMoCatalogue{hugeCount}, EInvalidCatalogue);

  auto farString = good;
  farString[28 + 4 + 3] = 0x7F;  // offset of the first original
  EXPECT_THROW(TMoCatalogue{farString}, EInvalidCatalogue);
}

}  // namespace
}  // namespace qel
