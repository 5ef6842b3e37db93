#include "core/localization/MoCatalogue.h"

#include <cstdint>

namespace qel {
namespace {

constexpr std::uint32_t kMagic = 0x950412DEu;
constexpr std::uint32_t kMagicSwapped = 0xDE120495u;
// The key of an entry with a context is the context, EOT and the text.
constexpr char kContextSeparator = '\x04';

class TMoReader {
 public:
  explicit TMoReader(std::span<const unsigned char> data) : fData(data) {
    if (data.size() < 28) Fail("too short for the header");
    const std::uint32_t magic = RawWord(0);
    if (magic == kMagicSwapped)
      fSwapped = true;
    else if (magic != kMagic)
      Fail("no catalogue signature");
    // Revisions 0 and 1 share the tables read here; 1 only adds
    // system-dependent strings, which have no meaning on this platform.
    if ((Word(4) >> 16) > 1) Fail("unknown major revision");
  }

  [[nodiscard]] std::uint32_t Word(std::size_t offset) const {
    const std::uint32_t raw = RawWord(offset);
    return fSwapped ? __builtin_bswap32(raw) : raw;
  }

  // The string that the table entry at `offset` (length, offset) describes.
  [[nodiscard]] std::string_view StringAt(std::size_t entryOffset) const {
    const std::uint64_t length = Word(entryOffset);
    const std::uint64_t start = Word(entryOffset + 4);
    // The stored string is followed by a NUL that its length leaves out.
    if (start + length >= fData.size()) Fail("a string lies outside the catalogue");
    return {reinterpret_cast<const char*>(fData.data() + start), static_cast<std::size_t>(length)};
  }

  [[nodiscard]] std::size_t TableEntry(std::uint32_t tableOffset, std::uint32_t index) const {
    const std::uint64_t offset = std::uint64_t{tableOffset} + std::uint64_t{index} * 8;
    if (offset + 8 > fData.size()) Fail("a string table lies outside the catalogue");
    return static_cast<std::size_t>(offset);
  }

  [[noreturn]] static void Fail(std::string_view reason) {
    throw EInvalidCatalogue("Invalid message catalogue: " + std::string(reason) + ".");
  }

 private:
  [[nodiscard]] std::uint32_t RawWord(std::size_t offset) const {
    if (offset + 4 > fData.size()) Fail("a field lies outside the catalogue");
    const unsigned char* p = fData.data() + offset;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
  }

  std::span<const unsigned char> fData;
  bool fSwapped = false;
};

// Of an original "text\0plural", the text; of a translation, its first form.
std::string_view FirstPart(std::string_view value) { return value.substr(0, value.find('\0')); }

std::string MakeKey(std::string_view text, std::string_view context) {
  if (context.empty()) return std::string(text);
  std::string key(context);
  key += kContextSeparator;
  key += text;
  return key;
}

}  // namespace

TMoCatalogue::TMoCatalogue(std::span<const unsigned char> data) {
  const TMoReader reader(data);
  const std::uint32_t count = reader.Word(8);
  const std::uint32_t originals = reader.Word(12);
  const std::uint32_t translations = reader.Word(16);
  if (count > data.size() / 16) TMoReader::Fail("more strings than the catalogue can hold");
  fTranslations.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string_view original = FirstPart(reader.StringAt(reader.TableEntry(originals, i)));
    const std::string_view translation = FirstPart(reader.StringAt(reader.TableEntry(translations, i)));
    if (original.empty()) {
      fHeader = translation;
      continue;
    }
    if (!translation.empty()) fTranslations.emplace(original, translation);
  }
}

std::optional<std::string> TMoCatalogue::Lookup(std::string_view text, std::string_view context) const {
  if (text.empty()) return std::nullopt;
  const auto found = fTranslations.find(MakeKey(text, context));
  if (found == fTranslations.end()) return std::nullopt;
  return found->second;
}

std::string TMoCatalogue::Translate(std::string_view text, std::string_view context) const {
  return Lookup(text, context).value_or(std::string(text));
}

}  // namespace qel
