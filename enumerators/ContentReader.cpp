/*
 * Maps file extensions to the factories that open their documents, in one process-wide table
 * behind a reader-writer lock. The table starts with the Office Open XML and OpenDocument
 * extensions, and later registrations replace or remove entries. PDF stays outside it: looking up
 * ".pdf" yields nothing until a reader is registered, so callers must fall back to the separate
 * PDF entry.
 */
#include "enumerators/ContentReader.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include "core/text/TextCompare.h"
#include "enumerators/ContentReaderFormats.h"

namespace qel {

namespace {

// Keyed by the extension in lower case.
using TContentReaderMap = std::map<std::string, TContentReaderClass, std::less<>>;

TContentReaderMap DefaultContentReaders() {
  TContentReaderMap made;
  const TContentReaderClass officeXml{"Office Open XML reader", &CreateOfficeXmlContentReader};
  for (const char* extension : {".docx", ".docm", ".dotx", ".dotm", ".xlsx", ".xlsm", ".xltx", ".xltm", ".pptx",
                                ".pptm", ".potx", ".potm", ".ppsx", ".ppsm"})
    made.emplace(extension, officeXml);
  const TContentReaderClass openDocument{"OpenDocument reader", &CreateOpenDocumentContentReader};
  for (const char* extension : {".odt", ".ott", ".ods", ".ots", ".odp", ".otp"})
    made.emplace(extension, openDocument);
  return made;
}

struct TContentReaderRegistry {
  std::shared_mutex Lock;
  TContentReaderMap Readers = DefaultContentReaders();
};

// Built on first use, so a registration made during static initialisation elsewhere already finds
// the defaults in place.
TContentReaderRegistry& ContentReaderRegistry() {
  static TContentReaderRegistry registry;
  return registry;
}

}  // namespace

std::optional<TContentReaderClass> FindContentReader(std::string_view pExtension) {
  TContentReaderRegistry& registry = ContentReaderRegistry();
  const std::shared_lock lock(registry.Lock);
  const auto found = registry.Readers.find(AsciiLowerCase(pExtension));
  if (found == registry.Readers.end()) return std::nullopt;
  // Copied before the shared lock is released, so the caller's factory outlives a later
  // replacement or removal.
  return found->second;
}

void RegisterContentReader(std::string_view pExtension, TContentReaderClass pClass) {
  TContentReaderRegistry& registry = ContentReaderRegistry();
  const std::unique_lock lock(registry.Lock);
  std::string key = AsciiLowerCase(pExtension);
  // Removing a default such as ".docx" lasts, as defaults are filled in once; erasing an unknown
  // extension does nothing.
  if (pClass.Create)
    registry.Readers.insert_or_assign(std::move(key), std::move(pClass));
  else
    registry.Readers.erase(key);
}

const TContentReaderClass& PdfContentReader() {
  static const TContentReaderClass pdf{std::string(kPdfContentReaderLibrary), &CreatePdfContentReader};
  return pdf;
}

}  // namespace qel
