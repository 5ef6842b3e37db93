/*
 * Answers typed option reads from one registry key, which the first call that needs it opens and
 * the reader then keeps. The current section is just text in fCurrentPrefix, relative to that key;
 * moves edit it and every read passes it on to the registry object. The typed reads meet in
 * ReadValue, which looks the name up, runs the conversion and turns an exception raised there into
 * a handler call and a false result. SectionExists and ReadStrings also answer false on such an
 * exception, but report nothing.
 */
#include "core/xml/RegistryOptionsReader.h"

#include <fmt/format.h>

#include <cstdint>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/WindowsEventLog.h"
#include "core/registry/RegistryNumbers.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace {
constexpr std::string_view kClassName = "ClassName";
constexpr std::string_view kSoftware = "Software\\";
constexpr std::string_view kWow6432Node = "Wow6432Node\\";

// The path with its first "Software\" (ignoring case) followed by
// "Wow6432Node\"; empty when it holds no "Software\".
std::string WowRedirectedPath(std::string_view path) {
  // The offset found in the upper-case copy is applied to the original path, so both must have the
  // same length. For "software\Vendor" the match is at 0 and the insertion at 9, giving
  // "software\Wow6432Node\Vendor" with the caller's case kept.
  const std::string upper = AsciiUpperCase(path);
  const auto at = upper.find(AsciiUpperCase(kSoftware));
  if (at == std::string::npos) return {};
  std::string result(path);
  result.insert(at + kSoftware.size(), kWow6432Node);
  return result;
}

}  // namespace

TSimpleRegistryOptionsReader::TSimpleRegistryOptionsReader(std::string pParentName, HKEY pRegRootKey,
                                                           std::string pRegPath, std::string pRemoteHost)
    : fRegRootKey(pRegRootKey),
      fRegPath(pRegPath.empty() ? DefaultRegPath() : std::move(pRegPath)),
      fRemoteHost(std::move(pRemoteHost)),
      fParentName(std::move(pParentName)),
      fOnConvertException([this](TObject*, const std::string& name, const Exception& error) {
        // The default handler holds a plain pointer to this reader, so a copy taken through
        // GetOnConvertException may be called only while the reader lives.
        ReportConvertError(name, error);
      }) {}

TSimpleRegistryOptionsReader::~TSimpleRegistryOptionsReader() {
  // A reader that was never asked for anything has no registry object to close.
  if (fReginiFile) fReginiFile->CloseKey();
}

std::string TSimpleRegistryOptionsReader::DefaultRegPath() {
  return "Software\\QEL Software\\" + TProductInfo::Title();
}

TQelRegIniFile* TSimpleRegistryOptionsReader::Registry() {
  // The search runs once and its outcome stays in fKeyOpened, also when it fails: a key created
  // after the first read is not seen by this reader.
  if (!fReginiFile) {
    fReginiFile = std::make_unique<TQelRegIniFile>(KEY_READ);
    fReginiFile->SetRootKey(fRegRootKey);
    // The root key and the host must be set before OpenOptionsKey runs, because the path is opened
    // relative to them.
    if (!fRemoteHost.empty()) fRemoteConnected = fReginiFile->RegistryConnect(fRemoteHost);
    fKeyOpened = OpenOptionsKey();
  }
  return fKeyOpened ? fReginiFile.get() : nullptr;
}

// A read-only store never creates its key: when no view holds it, every read
// answers "not read".
bool TSimpleRegistryOptionsReader::OpenOptionsKey() {
  auto& registry = *fReginiFile;
  // The 64-bit view comes first, so a key present in both views is read from that one.
  registry.SetAccess(KEY_READ | KEY_WOW64_64KEY);
  if (registry.OpenKey(fRegPath, false)) return true;
  registry.SetAccess(KEY_READ | KEY_WOW64_32KEY);
  if (registry.OpenKey(fRegPath, false)) return true;
  // The redirected path names the 32-bit branch itself, so it is looked up from the 64-bit view.
  registry.SetAccess(KEY_READ | KEY_WOW64_64KEY);
  const std::string redirected = WowRedirectedPath(fRegPath);
  if (redirected.empty() || !registry.OpenKey(redirected, false)) return false;
  // Replaced only after the open succeeded; a failed search leaves the path as it was given.
  fRegPath = redirected;
  return true;
}

// Joins without a stray backslash: below "Columns", "Name" gives "Columns\Name" and an empty name
// gives "Columns". At the options key an empty name gives an empty path, the key itself.
std::string TSimpleRegistryOptionsReader::SectionPath(std::string_view sectionName) const {
  if (fCurrentPrefix.empty()) return std::string(sectionName);
  if (sectionName.empty()) return fCurrentPrefix;
  return fCurrentPrefix + "\\" + std::string(sectionName);
}

bool TSimpleRegistryOptionsReader::MoveToChildSection(std::string_view sectionName, TCreationOption) {
  // A move may add at most one path component, since MoveToParentSection takes off one. The check
  // comes before any registry access, so it raises even when the options key is missing.
  if (sectionName.find('\\') != std::string_view::npos)
    throw EInvalidArgumentValue("pSectionName", sectionName, "The vlaue may not include a back slash \"\\\".");
  // The prefix changes only for a section that exists; after a false answer the reader stands
  // where it was.
  if (!SectionExists(sectionName)) return false;
  fCurrentPrefix = SectionPath(sectionName);
  return true;
}

void TSimpleRegistryOptionsReader::MoveToParentSection() {
  // "Columns\Name" becomes "Columns", and "Columns" becomes empty. At the options key the prefix
  // is already empty and the call changes nothing.
  const auto at = fCurrentPrefix.rfind('\\');
  fCurrentPrefix.resize(at == std::string::npos ? 0 : at);
}

bool TSimpleRegistryOptionsReader::SectionExists(std::string_view sectionName) {
  const auto* registry = Registry();
  if (registry == nullptr) return false;
  try {
    return registry->KeyExists(SectionPath(sectionName));
  } catch (const Exception&) {
    return false;
  }
}

// The value is looked up in the current section, where it is read from. A
// value that is there but does not convert (or cannot be read) is reported and
// counts as not read.
template <class Read>
bool TSimpleRegistryOptionsReader::ReadValue(std::string_view varName, Read&& read) {
  const auto* registry = Registry();
  if (registry == nullptr) return false;
  try {
    std::vector<std::string> names;
    if (!registry->ReadSection(fCurrentPrefix, names)) return false;
    bool found = false;
    // The name is searched for first because the registry reads take a default and could not tell
    // a missing value from a stored one. A missing name therefore ends in false without reaching
    // the handler.
    for (const auto& name : names) found = found || SameTextAscii(name, varName);
    return found && read(*registry);
  } catch (const Exception& error) {
    // SetOnConvertException may have stored an empty handler; the failure is then only visible as
    // false.
    if (fOnConvertException) fOnConvertException(this, std::string(varName), error);
    return false;
  }
}

bool TSimpleRegistryOptionsReader::ReadString(std::string_view varName, std::string& value) {
  return ReadValue(varName, [&](const TQelRegIniFile& registry) {
    value = registry.ReadString(fCurrentPrefix, varName, {});
    return true;
  });
}

bool TSimpleRegistryOptionsReader::ReadBool(std::string_view varName, bool& value) {
  std::int64_t number = 0;
  // Shares the 32-bit range of ReadInteger: "7" is true and "0" false, while "9000000000" is
  // reported and not read as true.
  if (!ReadNumber(varName, number, INT32_MIN, INT32_MAX)) return false;
  value = number != 0;
  return true;
}

bool TSimpleRegistryOptionsReader::ReadInteger(std::string_view varName, std::int32_t& value) {
  std::int64_t number = 0;
  if (!ReadNumber(varName, number, INT32_MIN, INT32_MAX)) return false;
  // The cast loses nothing, as ReadNumber has already checked the bounds.
  value = static_cast<std::int32_t>(number);
  return true;
}

bool TSimpleRegistryOptionsReader::ReadInt64(std::string_view varName, std::int64_t& value) {
  return ReadNumber(varName, value, INT64_MIN, INT64_MAX);
}

// Numbers and Booleans are decimal text, as the options write them. A value of
// another type (a REG_DWORD too) fails as text does and counts as not read, so
// that it never stands in for a default the options would have chosen.
bool TSimpleRegistryOptionsReader::ReadNumber(std::string_view varName, std::int64_t& value, std::int64_t minimum,
                                              std::int64_t maximum) {
  return ReadValue(varName, [&](const TQelRegIniFile& registry) {
    const std::string text = registry.ReadString(fCurrentPrefix, varName, {});
    const auto number = DecimalToInt64(text);
    // Text that is no number and a number out of range fail alike. "9000000000" exceeds INT32_MAX,
    // 2147483647, so ReadInteger ends here while ReadInt64 accepts it. ReadValue catches the
    // exception.
    if (!number || *number < minimum || *number > maximum)
      throw EConvertError(fmt::format("'{}' is not a valid integer value", text));
    // Assigned last, so a failed read leaves the caller's variable untouched.
    value = *number;
    return true;
  });
}

bool TSimpleRegistryOptionsReader::ReadFloat(std::string_view varName, double& value, bool) {
  const bool read = ReadValue(varName, [&](const TQelRegIniFile& registry) {
    value = registry.ReadFloat(fCurrentPrefix, varName, 0);
    return true;
  });
  // Any section's version value counts, whatever the case of its name. A failed read keeps the
  // version remembered before.
  if (read && SameTextAscii(varName, kAppVersionValueName)) fLastReadAppVersion = TVersion::FromFloat(value);
  return read;
}

bool TSimpleRegistryOptionsReader::ReadStrings(std::vector<std::string>& strings) {
  const auto* registry = Registry();
  if (registry == nullptr) return false;
  try {
    return registry->ReadSection(fCurrentPrefix, strings);
  } catch (const Exception&) {
    return false;
  }
}

std::string TSimpleRegistryOptionsReader::ReadObjectType() {
  std::string type;
  // A "ClassName" that is there but cannot be read as text is reported by ReadString and also ends
  // in kNoClassName.
  return ReadString(kClassName, type) ? type : std::string(kNoClassName);
}

std::string TSimpleRegistryOptionsReader::ReadCurrentName() {
  return fCurrentPrefix.empty() ? fParentName : fCurrentPrefix;
}

void TSimpleRegistryOptionsReader::ReportConvertError(std::string_view varName, const Exception& error) const {
  const std::string text = fmt::format("{}\n{}\nProperty name: {}", Translate("Error while reading settings from registry."),
                                       error.Message(), varName);
  // Both logs get the same text; the answer of the event log is ignored.
  TCommonMessageManager::WriteError(text);
  (void)TWindowsEventLog::LogError(text);
}

}  // namespace qel
