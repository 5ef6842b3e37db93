#include "platform/SmbClient.h"

#include <fcntl.h>
#include <libsmbclient.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

using namespace winerror;

struct TSmbClientGlobals {
  std::mutex Lock;
  TSmbClientSettings Settings;
  // libsmbclient shuts its module down when its last context is freed and
  // sets it up again with the next one, losing memory each time; this
  // context lives as long as the process, so that happens once.
  SMBCCTX* ModuleKeeper = nullptr;
};

TSmbClientGlobals& SmbClientGlobals() {
  static TSmbClientGlobals globals;
  return globals;
}

// The library's log lines may hold what it was handed, passwords included.
void DropSmbClientLogLine(void* /*unused*/, int /*level*/, const char* /*message*/) {}

void CopySmbAuthField(const std::string& value, char* target, int targetLength) {
  if (target == nullptr || targetLength <= 0) return;
  const std::size_t length = std::min(value.size(), static_cast<std::size_t>(targetLength - 1));
  std::memcpy(target, value.data(), length);
  target[length] = '\0';
}

// smb://host/share[/...] names a folder of a share, which is listed with
// the items' sizes and dates; smb://, a workgroup and a server list names.
bool SmbUrlNamesShareFolder(std::string_view url) {
  constexpr std::string_view kScheme = "smb://";
  if (url.size() < kScheme.size()) return false;
  url.remove_prefix(kScheme.size());
  if (const auto query = url.find('?'); query != std::string_view::npos) url = url.substr(0, query);
  int components = 0;
  while (!url.empty()) {
    const auto slash = url.find('/');
    if (url.substr(0, slash).size() > 0) ++components;
    if (slash == std::string_view::npos) break;
    url.remove_prefix(slash + 1);
  }
  return components >= 2;
}

std::int64_t SmbSeconds(const timespec& time) { return static_cast<std::int64_t>(time.tv_sec); }

}  // namespace

void SetSmbClientSettings(TSmbClientSettings settings) {
  auto& globals = SmbClientGlobals();
  const std::lock_guard lock(globals.Lock);
  globals.Settings = std::move(settings);
}

TSmbClientSettings GetSmbClientSettings() {
  auto& globals = SmbClientGlobals();
  const std::lock_guard lock(globals.Lock);
  return globals.Settings;
}

std::uint32_t SmbErrorFromErrno(int errnoValue) noexcept {
  switch (errnoValue) {
    case 0:
      return ERROR_SUCCESS;
    case EPERM:
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case ENODEV:
    case ENOENT:
      return ERROR_BAD_NET_NAME;
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ETIMEDOUT:
      return ERROR_BAD_NETPATH;
    default:
      return WinErrorFromErrno(errnoValue);
  }
}

void TSmbClient::TContextDeleter::operator()(_SMBCCTX* context) const noexcept {
  // 1: close the connections the context still holds.
  smbc_free_context(context, 1);
}

TSmbClient::TSmbClient(TCredentialsLookup credentials) : fCredentials(std::move(credentials)) {
  auto& globals = SmbClientGlobals();
  // The library's configuration and log settings are process-wide.
  const std::lock_guard lock(globals.Lock);
  if (globals.ModuleKeeper == nullptr) {
    globals.ModuleKeeper = smbc_new_context();
    if (globals.ModuleKeeper != nullptr) {
      smbc_setDebug(globals.ModuleKeeper, 0);
      smbc_setLogCallback(globals.ModuleKeeper, nullptr, &DropSmbClientLogLine);
      if (smbc_init_context(globals.ModuleKeeper) == nullptr) {
        smbc_free_context(globals.ModuleKeeper, 0);
        globals.ModuleKeeper = nullptr;
      }
    }
  }
  SMBCCTX* created = smbc_new_context();
  if (created == nullptr) {
    fContextError = SmbErrorFromErrno(errno);
    return;
  }
  smbc_setDebug(created, 0);
  smbc_setLogCallback(created, nullptr, &DropSmbClientLogLine);
  smbc_setOptionUserData(created, this);
  smbc_setFunctionAuthDataWithContext(created, &TSmbClient::Authenticate);
  if (globals.Settings.TimeoutMs > 0) smbc_setTimeout(created, globals.Settings.TimeoutMs);
  if (smbc_init_context(created) == nullptr) {
    fContextError = SmbErrorFromErrno(errno);
    smbc_free_context(created, 0);
    return;
  }
  fContext.reset(created);
  if (!globals.Settings.ConfigurationFile.empty())
    smbc_setConfiguration(created, globals.Settings.ConfigurationFile.c_str());
  smbc_setLogCallback(created, nullptr, &DropSmbClientLogLine);
}

TSmbClient::~TSmbClient() = default;

void TSmbClient::Authenticate(_SMBCCTX* context, const char* server, const char* share, char* workgroup,
                              int workgroupLength, char* userName, int userNameLength, char* password,
                              int passwordLength) {
  const auto* client = static_cast<const TSmbClient*>(smbc_getOptionUserData(context));
  if (client == nullptr || !client->fCredentials) return;
  const auto credentials = client->fCredentials(server ? server : "", share ? share : "");
  if (!credentials) return;
  CopySmbAuthField(credentials->UserName, userName, userNameLength);
  CopySmbAuthField(credentials->Password, password, passwordLength);
  if (!credentials->Workgroup.empty()) CopySmbAuthField(credentials->Workgroup, workgroup, workgroupLength);
}

std::uint32_t TSmbClient::List(const std::string& url, std::vector<TSmbEntry>& entries) {
  entries.clear();
  if (!fContext) return fContextError;
  SMBCCTX* context = fContext.get();
  errno = 0;
  SMBCFILE* folder = smbc_getFunctionOpendir(context)(context, url.c_str());
  if (folder == nullptr) return SmbErrorFromErrno(errno != 0 ? errno : EIO);
  if (SmbUrlNamesShareFolder(url)) {
    struct stat status {};
    while (const libsmb_file_info* info = smbc_getFunctionReaddirPlus2(context)(context, folder, &status)) {
      const std::string_view name = info->name ? info->name : "";
      if (name.empty() || name == "." || name == "..") continue;
      TSmbEntry entry;
      entry.Name = std::string(name);
      entry.DosAttributes = info->attrs;
      entry.Type = (info->attrs & 0x10) != 0 ? TSmbEntryType::Folder : TSmbEntryType::File;
      entry.Size = info->size;
      entry.ModifiedUnixSeconds = SmbSeconds(info->mtime_ts);
      entry.CreatedUnixSeconds = SmbSeconds(info->btime_ts);
      entries.push_back(std::move(entry));
    }
  } else {
    while (const smbc_dirent* item = smbc_getFunctionReaddir(context)(context, folder)) {
      const std::string_view name(item->name, item->namelen);
      if (name.empty() || name == "." || name == "..") continue;
      TSmbEntry entry;
      entry.Name = std::string(name);
      entry.Type = static_cast<TSmbEntryType>(item->smbc_type);
      if (item->comment != nullptr) entry.Comment.assign(item->comment, item->commentlen);
      entries.push_back(std::move(entry));
    }
  }
  smbc_getFunctionClosedir(context)(context, folder);
  return ERROR_SUCCESS;
}

std::uint32_t TSmbClient::Download(const std::string& url, const std::string& localPath) {
  if (!fContext) return fContextError;
  SMBCCTX* context = fContext.get();
  errno = 0;
  SMBCFILE* remote = smbc_getFunctionOpen(context)(context, url.c_str(), O_RDONLY, 0);
  if (remote == nullptr) return SmbErrorFromErrno(errno != 0 ? errno : EIO);
  const int local = ::open(localPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (local < 0) {
    const int error = errno;
    smbc_getFunctionClose(context)(context, remote);
    return SmbErrorFromErrno(error);
  }
  std::vector<char> buffer(1 << 16);
  int error = 0;
  for (;;) {
    errno = 0;
    const ssize_t read = smbc_getFunctionRead(context)(context, remote, buffer.data(), buffer.size());
    if (read < 0) {
      error = errno != 0 ? errno : EIO;
      break;
    }
    if (read == 0) break;
    for (ssize_t written = 0; written < read;) {
      const ssize_t step = ::write(local, buffer.data() + written, static_cast<std::size_t>(read - written));
      if (step < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      written += step;
    }
    if (error != 0) break;
  }
  smbc_getFunctionClose(context)(context, remote);
  if (::close(local) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(localPath.c_str());
  return error == 0 ? ERROR_SUCCESS : SmbErrorFromErrno(error);
}

}  // namespace qel::platform
