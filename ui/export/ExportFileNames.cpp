/*
 * Builds a proposed file name by joining parts of a scanned path with underscores. The parts are
 * gathered first, then one of four branches decides which of them follow the server name: a view
 * title, a URL, a web path or a plain local path. Forbidden characters are removed from the joined
 * text at the end, so that step covers every part.
 */
#include "ui/export/ExportFileNames.h"

#include <algorithm>
#include <string_view>

#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"

namespace qel {

namespace {

constexpr std::size_t kMaxNameCharacters = 50;
constexpr std::string_view kForbiddenCharacters = "/\\*<>?:|\"";

// At most pCount characters of UTF-8 text, never cut inside one.
std::string FirstCharacters(const std::string& pText, std::size_t pCount) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < pText.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character; any other byte starts one.
    const bool startsCharacter = (static_cast<unsigned char>(pText[i]) & 0xC0U) != 0x80U;
    // The cut falls just before the first byte of character pCount + 1. Fifty characters of which
    // two are "ä" thus keep 52 bytes.
    if (startsCharacter && characters++ == pCount) return pText.substr(0, i);
  }
  return pText;
}

std::string WithoutSlashes(std::string pText) {
  std::erase(pText, '/');
  return pText;
}

// A name such as "100%" is no escape: it stays as it stands.
std::string DecodedName(const std::string& pName) {
  try {
    return PercentDecode(pName);
  } catch (const EEncodingError&) {
    return pName;
  }
}

std::string Trimmed(const std::string& pText) {
  const auto first = pText.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return pText.substr(first, pText.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::string GetFileNameFromScanPath(const std::string& pPath, const std::string& pViewTitle) {
  if (pPath.empty()) return "All_Scans_Export_" + TDateUtils::GetPrefixByDateTime(TQelFileTime::Now().ToLocal());
  std::string result = TPath::GetServerName(pPath);
  const bool isURL = TURL::IsURL(pPath);
  const std::string driveRoot = isURL ? std::string() : TPath::GetDrive(pPath, true);
  std::string trimmedPath = pPath;
  while (trimmedPath.size() > 1 && trimmedPath.back() == '/') trimmedPath.pop_back();
  // A volume root has no name of its own: the drive part names it.
  const bool hasNamePart = !TPath::ExtractFileName(trimmedPath).empty() && trimmedPath != driveRoot;
  std::string name = hasNamePart ? DecodedName(TPath::ExtractFileName(trimmedPath)) : std::string();
  // Local paths leave this word out, because appendDriveAndName asks hasNamePart first; the URL
  // and web branches append it.
  if (name.empty()) name = "Full";
  name = FirstCharacters(name, kMaxNameCharacters);
  // The mount point "/mnt/data" becomes "mntdata", and the root "/" becomes empty and is skipped.
  const std::string drive = WithoutSlashes(driveRoot);
  const auto appendDriveAndName = [&] {
    if (!drive.empty()) result += "_" + drive;
    if (hasNamePart) result += "_" + name;
  };

  if (!pViewTitle.empty()) {
    appendDriveAndName();
    result += "_" + pViewTitle;
  } else if (isURL) {
    TURL url;
    try {
      url = TURL::Create(pPath);
    } catch (const Exception&) {
      // A broken URL still names its protocol.
      url.Protocol = pPath.substr(0, pPath.find(':'));
    }
    // A host equal to the name would only repeat it, so the protocol stands in: host and name
    // "nas" under smb give "_smb_nas". A URL that failed to parse has only its protocol and goes
    // the same way.
    if (!url.Host.empty() && url.Host != "*" && url.Host != name)
      result += "_" + url.Host + "_" + name;
    else
      result += "_" + url.Protocol + "_" + name;
  } else if (TURL::LooksLikeWebDavOrHTTP(pPath)) {
    result += "_" + name;
  } else {
    appendDriveAndName();
  }
  // This must follow the decoding: a name "a%2Fb" turns into "a/b" and loses its slash only here.
  // The limit of 50 was counted before, so the name may end up shorter.
  std::erase_if(result, [](const char c) { return kForbiddenCharacters.find(c) != std::string_view::npos; });
  return Trimmed(result);
}

}  // namespace qel
