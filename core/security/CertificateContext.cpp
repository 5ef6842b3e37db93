/*
 * Reads certificates with OpenSSL and turns their parts into the plain strings and times of
 * TBasicCertInfo. FromBytes accepts DER, PEM or bare Base64, and BasicCertInfo then derives
 * fingerprint, names and expiry from the parsed certificate. Subjects are written by
 * CertNameToString and taken apart again by SplitSubject and Unquoted, so the quoting rules on
 * both sides must stay in step. OpenSSL queues its errors per thread, which is why failing paths
 * clear the queue before they return or throw.
 */
#include "core/security/CertificateContext.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "core/Exceptions.h"
#include "core/dates/DateClock.h"

namespace qel {
namespace {

// Counted in characters, not bytes, so a name with non-ASCII letters may take more than 255 bytes.
constexpr std::size_t kMaxNameCharacters = 255;

bool IsBase64Character(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

openssl::TX509 ParseDer(std::string_view bytes) {
  // d2i_X509 moves the pointer it is given past what it read, so it gets a local copy.
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  return openssl::TX509(d2i_X509(nullptr, &data, static_cast<long>(bytes.size())));
}

openssl::TX509 ParsePem(std::string_view text) {
  // The BIO reads the caller's text in place without copying it, so the text must outlive the BIO,
  // as it does here.
  const openssl::TBio bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
  if (!bio) return nullptr;
  return openssl::TX509(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

// Base64 without header lines: only the alphabet and blanks are allowed, so
// that text which merely contains such letters is not taken for one.
openssl::TX509 ParseBareBase64(std::string_view text) {
  std::string compact;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (IsBlank(u)) continue;
    if (!IsBase64Character(u)) return nullptr;
    compact += c;
  }
  // Padded Base64 comes in groups of four characters, each standing for three bytes; any other
  // length cannot be decoded.
  if (compact.empty() || compact.size() % 4 != 0) return nullptr;
  std::string der(compact.size() / 4 * 3, '\0');
  // EVP_DecodeBlock counts padding as decoded zero bytes, so up to two of them may follow the
  // certificate. They do no harm, as DER carries its own length and parsing stops there.
  const int decoded =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                      reinterpret_cast<const unsigned char*>(compact.data()), static_cast<int>(compact.size()));
  if (decoded <= 0) return nullptr;
  der.resize(static_cast<std::size_t>(decoded));
  return ParseDer(der);
}

std::string UpperHex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // High half first: the byte 0xA3 becomes "A3".
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

// Cut after the given number of characters, never inside one.
std::string LimitCharacters(std::string text, std::size_t characters) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. With a limit of
    // 2, "aéb" is cut at the b, the start of the third character, and keeps all three bytes of
    // "aé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count++ == characters) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// Tells whether a value would be misread without quotes. Commas and plus signs separate entries in
// the text, and spaces at either end would be lost to trimming.
bool NeedsQuotes(std::string_view value) {
  if (value.empty()) return true;
  if (value.front() == ' ' || value.back() == ' ') return true;
  return value.find_first_of(",+=\"\n<>#;") != std::string_view::npos;
}

// Quotes inside the value are doubled: a"b becomes "a""b". Unquoted reverses this.
std::string QuotedValue(std::string_view value) {
  if (!NeedsQuotes(value)) return std::string(value);
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string EntryKey(const X509_NAME_ENTRY* entry) {
  const ASN1_OBJECT* object = X509_NAME_ENTRY_get_object(entry);
  // Attributes known to OpenSSL get their short name, such as CN or O. Others are written as a
  // dotted number, which the last argument of OBJ_obj2txt asks for.
  if (const int nid = OBJ_obj2nid(object); nid != NID_undef) return OBJ_nid2sn(nid);
  std::array<char, 128> buffer{};
  OBJ_obj2txt(buffer.data(), static_cast<int>(buffer.size()), object, 1);
  return buffer.data();
}

std::string EntryValue(const X509_NAME_ENTRY* entry) {
  unsigned char* utf8 = nullptr;
  // OpenSSL allocates the buffer and the caller must free it with OPENSSL_free. A negative length
  // means the conversion failed and there is nothing to free; the value then reads as empty.
  const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
  if (length < 0) {
    ERR_clear_error();
    return {};
  }
  std::string value(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
  OPENSSL_free(utf8);
  return value;
}

// The alternative-name extension: the older identifier first, as the
// program has always looked there first.
X509_EXTENSION* AltNameExtension(X509* certificate) {
  for (const char* oid : {"2.5.29.7", "2.5.29.17"}) {
    const std::unique_ptr<ASN1_OBJECT, openssl::TFreeWith<ASN1_OBJECT, ASN1_OBJECT_free>> object(OBJ_txt2obj(oid, 1));
    if (!object) continue;
    // Searching after -1 starts at the first extension. The extension returned still belongs to
    // the certificate and must not be freed.
    if (const int index = X509_get_ext_by_OBJ(certificate, object.get(), -1); index >= 0)
      return X509_get_ext(certificate, index);
  }
  return nullptr;
}

// A missing or unreadable time gives a default TQelFileTime instead of an exception.
TQelFileTime AsnTimeToFileTime(const ASN1_TIME* time) {
  std::tm parts{};
  if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) return {};
  using namespace std::chrono;
  // std::tm counts years from 1900 and months from 0, while the calendar types want the real
  // numbers.
  const sys_days day = year{parts.tm_year + 1900} / month{static_cast<unsigned>(parts.tm_mon + 1)} /
                       std::chrono::day{static_cast<unsigned>(parts.tm_mday)};
  const auto unixSeconds =
      day.time_since_epoch() + hours{parts.tm_hour} + minutes{parts.tm_min} + seconds{parts.tm_sec};
  // File times count steps of 100 nanoseconds, ten million to the second. One second past the
  // start of 1970 is thus kUnixEpochFileTimeTicks + 10,000,000.
  const auto ticks = duration_cast<seconds>(unixSeconds).count() * 10'000'000LL;
  return TQelFileTime::FromInt64(static_cast<std::int64_t>(kUnixEpochFileTimeTicks) + ticks);
}

// Splits at commas outside double quotes; a doubled quote inside quotes is
// part of the value.
std::vector<std::string> SplitSubject(std::string_view subject) {
  // Begins with one empty item, so an empty subject yields one empty string and not an empty list.
  std::vector<std::string> items(1);
  bool quoted = false;
  for (const char c : subject) {
    // A doubled quote flips the state twice and so leaves it as it was; the quotes themselves stay
    // in the item for Unquoted to remove.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      items.emplace_back();
      continue;
    }
    items.back() += c;
  }
  return items;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && IsBlank(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string Unquoted(std::string_view value) {
  // The length check keeps a lone quote from being taken for both the opening and the closing one.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
  value = value.substr(1, value.size() - 2);
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    text += value[i];
    // Skips the second of two quotes, so "a""b" in quotes reads as a"b.
    if (value[i] == '"' && i + 1 < value.size() && value[i + 1] == '"') ++i;
  }
  return text;
}

}  // namespace

// Takes over the certificate: release ends the ownership of the argument, and X509_free goes along
// as the deleter.
TCertContext::TCertContext(openssl::TX509 certificate) : fCertificate(certificate.release(), X509_free) {}

// DER is tried first because it needs no look at the text. Only when that fails does a
// "-----BEGIN" decide between PEM and bare Base64.
std::optional<TCertContext> TCertContext::FromBytes(std::string_view bytes) {
  openssl::TX509 certificate = ParseDer(bytes);
  if (!certificate) {
    const bool hasHeader = bytes.find("-----BEGIN") != std::string_view::npos;
    certificate = hasHeader ? ParsePem(bytes) : ParseBareBase64(bytes);
  }
  // A failed attempt leaves its reasons queued; the next call must not see them.
  ERR_clear_error();
  if (!certificate) return std::nullopt;
  return TCertContext(std::move(certificate));
}

std::string TCertContext::ToPem() const {
  const openssl::TBio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), Get()) != 1) {
    ERR_clear_error();
    throw EInvalidOperation("The certificate could not be written as PEM text.");
  }
  char* data = nullptr;
  // The pointer leads into the BIO's own memory, so the text is copied into a string before the
  // BIO is freed.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string GetFingerPrintFromCertContext(const TCertContext& context) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // A SHA-1 digest has 20 bytes, which makes a fingerprint of 40 upper-case hex digits. An empty
  // context throws as well.
  if (!context || X509_digest(context.Get(), EVP_sha1(), digest.data(), &length) != 1 || length != 20) {
    ERR_clear_error();
    throw EInvalidOperation("Failed to obtain certificate fingerprint");
  }
  return UpperHex(digest.data(), length);
}

// Folds ASCII letters only, independent of the locale. Separators are not skipped, so "AB:CD" does
// not equal "ABCD".
bool SameFingerPrint(std::string_view a, std::string_view b) noexcept {
  return std::ranges::equal(a, b, [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string CertNameToString(const X509_NAME* name) {
  std::string text;
  int previousSet = -1;
  for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
    const int set = X509_NAME_ENTRY_set(entry);
    // Entries with the same set number form one multi-valued part of the name and are joined by "
    // + ", the others by ", ", as in "CN=a + OU=b, O=c".
    if (i > 0) text += set == previousSet ? " + " : ", ";
    previousSet = set;
    text += EntryKey(entry) + "=" + QuotedValue(EntryValue(entry));
  }
  return LimitCharacters(std::move(text), kMaxNameCharacters);
}

// Returns DNS names and IP addresses in the order of the extension and skips other kinds. No
// extension, or one that cannot be decoded, gives an empty list.
std::vector<std::string> GetAltNamesFromCert(const TCertContext& context) {
  std::vector<std::string> names;
  X509_EXTENSION* extension = context ? AltNameExtension(context.Get()) : nullptr;
  if (extension == nullptr) return names;
  const ASN1_OCTET_STRING* data = X509_EXTENSION_get_data(extension);
  const unsigned char* bytes = ASN1_STRING_get0_data(data);
  const openssl::TGeneralNames decoded(d2i_GENERAL_NAMES(nullptr, &bytes, ASN1_STRING_length(data)));
  if (!decoded) {
    ERR_clear_error();
    return names;
  }
  for (int i = 0; i < sk_GENERAL_NAME_num(decoded.get()); ++i) {
    const GENERAL_NAME* entry = sk_GENERAL_NAME_value(decoded.get(), i);
    if (entry->type == GEN_DNS) {
      const ASN1_IA5STRING* dns = entry->d.dNSName;
      names.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(dns)),
                         static_cast<std::size_t>(ASN1_STRING_length(dns)));
    } else if (entry->type == GEN_IPADD) {
      const unsigned char* address = ASN1_STRING_get0_data(entry->d.iPAddress);
      const int length = ASN1_STRING_length(entry->d.iPAddress);
      if (length == 4)
        names.push_back(std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
                        std::to_string(address[2]) + "." + std::to_string(address[3]));
      else if (length == 16)
        names.push_back(UpperHex(address, 16));
    }
  }
  return names;
}

std::optional<std::string> CommonNameOfSubject(std::string_view subject) {
  // The first item starting with "CN=" in exactly this case wins; a comma inside a quoted value
  // does not start a new item.
  for (const auto& item : SplitSubject(subject)) {
    const std::string_view trimmed = Trimmed(item);
    if (trimmed.starts_with("CN=")) return Unquoted(Trimmed(trimmed.substr(3)));
  }
  return std::nullopt;
}

// All or nothing: one item without "=", with an empty key or with a key OpenSSL refuses discards
// the whole name. An empty text fails too, as its single item has no "=".
std::optional<openssl::TX509Name> X500StringToName(std::string_view text) {
  openssl::TX509Name name(X509_NAME_new());
  if (!name) return std::nullopt;
  for (const auto& item : SplitSubject(text)) {
    const std::string_view trimmed = Trimmed(item);
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string key(Trimmed(trimmed.substr(0, equals)));
    const std::string value = Unquoted(Trimmed(trimmed.substr(equals + 1)));
    // The arguments -1 and 0 append the entry at the end as a part of its own, which keeps the
    // order of the text.
    if (key.empty() || X509_NAME_add_entry_by_txt(name.get(), key.c_str(), MBSTRING_UTF8,
                                                  reinterpret_cast<const unsigned char*>(value.c_str()),
                                                  static_cast<int>(value.size()), -1, 0) != 1) {
      ERR_clear_error();
      return std::nullopt;
    }
  }
  return name;
}

TBasicCertInfo BasicCertInfo(const TCertContext& context) {
  TBasicCertInfo info;
  // Comes first because it throws for an empty context, before the calls below would use its
  // pointer.
  info.FingerPrint = GetFingerPrintFromCertContext(context);
  info.Issuer = CertNameToString(X509_get_issuer_name(context.Get()));
  info.Subject = CertNameToString(X509_get_subject_name(context.Get()));
  info.ExpirationDate = AsnTimeToFileTime(X509_get0_notAfter(context.Get()));
  if (auto commonName = CommonNameOfSubject(info.Subject)) {
    info.CommonName = std::move(*commonName);
    return info;
  }
  // Without a common name the whole subject stands in for it, and only then are the alternative
  // names filled in, joined by "; ".
  info.CommonName = info.Subject;
  const auto altNames = GetAltNamesFromCert(context);
  for (std::size_t i = 0; i < altNames.size(); ++i) info.AltNames += (i > 0 ? "; " : "") + altNames[i];
  return info;
}

}  // namespace qel
