#include "enumerators/NetworkFolderEnumerator.h"

#include <utility>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/dates/DateClock.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "core/text/TextCompare.h"
#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/NetworkPaths.h"
#include "platform/OsError.h"

namespace qel {
namespace {

constexpr std::uint32_t kSmbFolderAttribute = 0x10;
constexpr std::int64_t kSmbTicksPerSecond = 10'000'000;

// smb://name/share[/path] without a trailing "/"; empty for other text.
std::string SmbFolderUrlOfPath(std::string_view path) {
  if (!StartsTextAscii(path, kSmbScheme)) return {};
  std::string url(path);
  while (url.size() > kSmbScheme.size() && url.back() == '/') url.pop_back();
  const std::string_view rest = std::string_view(url).substr(kSmbScheme.size());
  const auto slash = rest.find('/');
  if (slash == 0 || slash == std::string_view::npos || slash + 1 >= rest.size()) return {};
  if (rest.find_first_of("*?") != std::string_view::npos) return {};
  return url;
}

// What libsmbclient is handed: the path percent-encoded, so that names
// with "%" or blanks reach the server as they are.
std::string SmbRequestUrl(const std::string& folderUrl) {
  const std::string_view rest = std::string_view(folderUrl).substr(kSmbScheme.size());
  const auto slash = rest.find('/');
  return std::string(kSmbScheme) + std::string(rest.substr(0, slash)) + TURL::EncodePath(rest.substr(slash));
}

TQelFileTime SmbFileTime(std::int64_t unixSeconds) {
  if (unixSeconds <= 0) return {};
  return TQelFileTime::FromInt64(static_cast<std::int64_t>(kUnixEpochFileTimeTicks) + unixSeconds * kSmbTicksPerSecond);
}

}  // namespace

TSmbFolderEnumerator::TSmbFolderEnumerator(std::string folderUrl, THierarchicalEnumeratorOptions options)
    : TSmbFolderEnumerator(std::move(folderUrl), std::move(options), std::nullopt) {}

TSmbFolderEnumerator::TSmbFolderEnumerator(std::string folderUrl, THierarchicalEnumeratorOptions options,
                                           std::optional<platform::TSmbCredentials> credentials)
    : TBaseVisualHierarchicalEnumerator(std::move(options)) {
  TSmbUrlSignIn signIn = SplitSmbSignIn(std::move(folderUrl));
  fFolderUrl = std::move(signIn.Url);
  // A sign-in in the URL itself comes before one handed down.
  fCredentials = signIn.Credentials ? std::move(signIn.Credentials) : std::move(credentials);
}

std::shared_ptr<IHierarchicalEnumerator> TSmbFolderEnumerator::CreateForPath(
    const std::string& path, const THierarchicalEnumeratorOptions& options) {
  return CreateForPath(path, options, std::nullopt);
}

std::shared_ptr<IHierarchicalEnumerator> TSmbFolderEnumerator::CreateForPath(
    const std::string& path, const THierarchicalEnumeratorOptions& options,
    std::optional<platform::TSmbCredentials> credentials) {
  std::string url = SmbFolderUrlOfPath(path);
  if (url.empty()) return nullptr;
  const std::string local = TPath::ToLocal(SplitSmbSignIn(url).Url, true, false);
  if (DirectoryExistsNT(local))
    return TFileSystemEnumerator::CreateForPath(local, options);
  return New<TSmbFolderEnumerator>(std::move(url), options, std::move(credentials));
}

std::vector<platform::TSmbEntry> TSmbFolderEnumerator::ListFolder() const {
  platform::TSmbClient client(SmbCredentialsLookup(fFolderUrl, fCredentials));
  std::vector<platform::TSmbEntry> entries;
  const std::uint32_t error = client.List(SmbRequestUrl(fFolderUrl), entries);
  if (error != platform::winerror::ERROR_SUCCESS) throw EOSError(error, fFolderUrl);
  return entries;
}

bool TSmbFolderEnumerator::Next() {
  return fItems.Next([this] { return ListFolder(); });
}

void TSmbFolderEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  TBaseVisualHierarchicalEnumerator::Reset(flags);
  fItems.Clear();
}

std::shared_ptr<IHierarchicalEnumerator> TSmbFolderEnumerator::GetChildHierarchicalEnumerator() {
  if (!IsFolder()) return nullptr;
  return New<TSmbFolderEnumerator>(GetFullPath(), GetChildOptions(), fCredentials);
}

std::string TSmbFolderEnumerator::GetObjectName() const { return fItems.Current().Name; }

std::string TSmbFolderEnumerator::GetFullPath() const { return fFolderUrl + "/" + GetObjectName(); }

TAttributes TSmbFolderEnumerator::GetAttributes() const {
  const auto& item = fItems.Current();
  std::uint32_t bits = item.DosAttributes;
  if (item.Type == platform::TSmbEntryType::Folder) bits |= kSmbFolderAttribute;
  return TAttributes::FromBits(bits);
}

std::int64_t TSmbFolderEnumerator::GetSize() const {
  const auto& item = fItems.Current();
  return item.Type == platform::TSmbEntryType::Folder ? 0 : static_cast<std::int64_t>(item.Size);
}

TQelFileTime TSmbFolderEnumerator::GetLastChangeDate() const { return SmbFileTime(fItems.Current().ModifiedUnixSeconds); }

TQelFileTime TSmbFolderEnumerator::GetCreationDate() const { return SmbFileTime(fItems.Current().CreatedUnixSeconds); }

}  // namespace qel
