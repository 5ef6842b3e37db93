/*
 * Judges whether bytes are text, decodes them and finds the places of a search term in the result.
 * The two judging functions look at a sample from the start of the bytes; DecodePreviewText builds
 * on the detected encoding and takes off the preamble before decoding. FindTextHits picks the
 * plain or the regular expression search, both of which answer in UTF-16 units as QString counts
 * them, and joins hits that touch. Nothing is kept between calls.
 */
#include "ui/preview/TextPreviewContent.h"

#include <QtCore/QStringDecoder>

#include "core/text/Pcre2Support.h"

namespace qel {
namespace {

// Tab (0x09), line feed (0x0A) and carriage return (0x0D) are left out because ordinary text has
// them. Zero does not count as a control byte either.
bool IsControlByte(unsigned char byte) noexcept {
  if (byte == 0xFF) return true;
  if (byte >= 0x01 && byte <= 0x08) return true;
  if (byte == 0x0B || byte == 0x0C) return true;
  return byte >= 0x0E && byte <= 0x1F;
}

bool IsWordChar(QChar c) noexcept { return c.isLetterOrNumber() || c == u'_'; }

// The start and the end of the text count as word borders. In "cat_1" the term "cat" is no whole
// word, since the underscore belongs to the word.
bool IsWholeWordAt(const QString& text, qsizetype start, qsizetype length) {
  const bool leftOk = start == 0 || !IsWordChar(text.at(start - 1));
  const qsizetype end = start + length;
  const bool rightOk = end >= text.size() || !IsWordChar(text.at(end));
  return leftOk && rightOk;
}

std::vector<TTextHit> FindPlainHits(const QString& text, const QString& term, const TSelectionOptions& options) {
  std::vector<TTextHit> hits;
  // An empty term would be found at each position with a length of 0.
  if (term.isEmpty()) return hits;
  const Qt::CaseSensitivity sensitivity = options.IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  for (qsizetype from = 0;;) {
    const qsizetype found = text.indexOf(term, from, sensitivity);
    if (found < 0) break;
    if (!options.WholeWord || IsWholeWordAt(text, found, term.size()))
      hits.push_back({static_cast<int>(found), static_cast<int>(term.size())});
    // Goes on by one unit and not by the term's length, so overlapping places are found: "aa" in
    // "aaa" gives hits at 0 and 1.
    from = found + 1;
  }
  return hits;
}

// UTF-16 positions of the UTF-8 byte offsets, which come in increasing order.
class TUtf8ToUtf16Positions {
 public:
  explicit TUtf8ToUtf16Positions(const QByteArray& utf8) : fUtf8(utf8) {}
  // Continues from where the last call stopped, so a whole search walks the text once; a smaller
  // offset than before would get the old position. A four-byte character takes two UTF-16 units, a
  // shorter one takes one: after a two-byte and a four-byte character, byte offset 6 gives 1 + 2 =
  // 3.
  int Map(std::size_t byteOffset) {
    while (fByte < byteOffset && fByte < static_cast<std::size_t>(fUtf8.size())) {
      const auto lead = static_cast<unsigned char>(fUtf8[static_cast<qsizetype>(fByte)]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      fUnits += length == 4 ? 2 : 1;
      fByte += length;
    }
    return fUnits;
  }

 private:
  const QByteArray& fUtf8;
  std::size_t fByte = 0;
  int fUnits = 0;
};

std::vector<TTextHit> FindRegExHits(const QString& text, const QString& term) {
  std::vector<TTextHit> hits;
  const QByteArray pattern = term.toUtf8();
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  const TPcre2Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.constData()), pattern.size(),
                                      PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS | PCRE2_MULTILINE, &error,
                                      &errorOffset, nullptr));
  // A pattern that does not compile, such as a lone "(", gives no hits and no error.
  if (!code) return hits;
  // The result can be ignored: without compiled machine code pcre2_match interprets the pattern.
  pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  const QByteArray subject = text.toUtf8();
  const TPcre2MatchData data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  TUtf8ToUtf16Positions positions(subject);
  PCRE2_SIZE offset = 0;
  const auto length = static_cast<PCRE2_SIZE>(subject.size());
  // Each search starts at the end of the last match. PCRE2_NOTEMPTY refuses empty matches, so a
  // pattern like "a*" cannot hold the loop in one place.
  while (offset <= length) {
    const int found = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.constData()), length, offset,
                                  PCRE2_NOTEMPTY, data.get(), nullptr);
    // Negative means no further match or a matching error; both end the search and keep the hits
    // so far.
    if (found < 0) break;
    const PCRE2_SIZE* const vector = pcre2_get_ovector_pointer(data.get());
    // PCRE2's offsets start at 0 and count bytes; the box counts UTF-16 units.
    const int start = positions.Map(vector[0]);
    const int end = positions.Map(vector[1]);
    hits.push_back({start, end - start});
    offset = vector[1];
  }
  return hits;
}

}  // namespace

// Empty input counts as text. Bytes beyond the sample are not looked at.
bool LooksLikeText(std::string_view firstBytes) noexcept {
  const std::string_view sample = firstBytes.substr(0, kControlByteTestLength);
  for (const char c : sample)
    if (IsControlByte(static_cast<unsigned char>(c))) return false;
  return true;
}

TTextEncoding DetectPreviewEncoding(std::string_view firstBytes) {
  const std::string_view sample = firstBytes.substr(0, kEncodingSampleLength);
  std::size_t preamble = 0;
  if (auto marked = TTextEncoding::FromPreamble(sample, preamble)) return *marked;
  std::size_t lead = 0;
  std::size_t cont = 0;
  // Without a preamble the balance of high bytes decides. C3 A9 counts one lead and one
  // continuation byte and gives UTF-8; a lone E9 counts a lead without continuation and gives
  // Ansi, as does pure ASCII, where both counts stay 0.
  for (const char c : sample) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xC1) ++lead;
    else if (byte >= 0x81 && byte <= 0xC0) ++cont;
  }
  if (lead >= 1 && cont >= 1 && cont >= lead) return TTextEncoding::UTF8NoBOM();
  return TTextEncoding::Ansi();
}

std::optional<QString> DecodePreviewText(std::string_view bytes) {
  const TTextEncoding encoding = DetectPreviewEncoding(bytes);
  std::size_t preamble = 0;
  if (TTextEncoding::FromPreamble(bytes, preamble)) bytes.remove_prefix(preamble);
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder::Encoding qtEncoding = QStringDecoder::Utf8;
  switch (encoding.Kind()) {
    case TTextEncodingKind::Utf8:
      break;
    case TTextEncodingKind::Utf16LE:
      qtEncoding = QStringDecoder::Utf16LE;
      break;
    case TTextEncodingKind::Utf16BE:
      qtEncoding = QStringDecoder::Utf16BE;
      break;
    default:
      // Windows-1252 through ICU: every byte has a character.
      return QString::fromStdString(encoding.GetString(bytes));
  }
  // Stateless makes an incomplete character at the end an error now, where the decoder would
  // otherwise keep it for a next call.
  QStringDecoder decoder(qtEncoding, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(view);
  // A text cut at the 5 MiB limit may end inside a character: that is no
  // error of the file.
  if (decoder.hasError()) {
    const bool cut = bytes.size() >= static_cast<std::size_t>(kTextPreviewMaxBytes);
    if (!cut) return std::nullopt;
    QStringDecoder again(qtEncoding, QStringDecoder::Flag::Stateless);
    text = again.decode(view.first(view.size() - std::min<qsizetype>(3, view.size())));
    if (again.hasError()) return std::nullopt;
  }
  return text;
}

std::vector<TTextHit> FindTextHits(const QString& text, const QString& term, const TSelectionOptions& options) {
  // The regular expression search does not receive the options: it ignores case whatever
  // IgnoreCase says, and WholeWord plays no part.
  std::vector<TTextHit> found = options.RegEx ? FindRegExHits(text, term) : FindPlainHits(text, term, options);
  std::vector<TTextHit> hits;
  hits.reserve(found.size());
  for (const TTextHit& hit : found) {
    // Hits come in increasing order, so comparing with the last one is enough. "ab" in "abab" is
    // found at 0 and 2 and becomes one hit of length 4.
    if (!hits.empty() && hits.back().Start + hits.back().Length == hit.Start)
      hits.back().Length += hit.Length;
    else
      hits.push_back(hit);
  }
  return hits;
}

}  // namespace qel
