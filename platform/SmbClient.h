#pragma once
// Reading SMB servers through libsmbclient: the workgroups of the network,
// the servers of a workgroup, the shares of a server and the items of a
// folder of a share, all addressed by smb:// URLs. The library's own log
// output is dropped, so that no password it handles reaches a log.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// libsmbclient's context.
struct _SMBCCTX;

namespace qel::platform {

// What an entry of an smb:// listing is (libsmbclient's SMBC_ numbers).
enum class TSmbEntryType : std::uint8_t {
  Workgroup = 1,
  Server = 2,
  FileShare = 3,
  PrinterShare = 4,
  CommsShare = 5,
  IpcShare = 6,
  Folder = 7,
  File = 8,
  Link = 9,
};

struct TSmbEntry {
  std::string Name;
  TSmbEntryType Type = TSmbEntryType::File;
  std::string Comment;
  // The following are known for folder items only.
  std::uint64_t Size = 0;
  std::uint16_t DosAttributes = 0;
  std::int64_t ModifiedUnixSeconds = 0;
  std::int64_t CreatedUnixSeconds = 0;
};

struct TSmbCredentials {
  std::string UserName;
  std::string Password;
  std::string Workgroup;
};

// The client-wide settings: libsmbclient reads its configuration file once
// per process, so the file is the same for every client.
struct TSmbClientSettings {
  // The smb.conf the client reads; empty: the system's.
  std::string ConfigurationFile;
  // Waiting for a connection or an answer, in milliseconds; 0: the library's default.
  int TimeoutMs = 0;
};
void SetSmbClientSettings(TSmbClientSettings settings);
[[nodiscard]] TSmbClientSettings GetSmbClientSettings();

// One libsmbclient context; not to be shared between threads.
class TSmbClient {
 public:
  // Asked for the credentials of a server and share; without any the server
  // decides (guest or anonymous access).
  using TCredentialsLookup =
      std::function<std::optional<TSmbCredentials>(const std::string& server, const std::string& share)>;

  explicit TSmbClient(TCredentialsLookup credentials = {});
  ~TSmbClient();
  TSmbClient(const TSmbClient&) = delete;
  TSmbClient& operator=(const TSmbClient&) = delete;

  // The entries of url ("." and ".." left out) into entries; 0 or the error number.
  [[nodiscard]] std::uint32_t List(const std::string& url, std::vector<TSmbEntry>& entries);
  // Copies the file at url into a new local file (0600, never over an
  // existing one); 0 or the error number. A failed copy leaves no file.
  [[nodiscard]] std::uint32_t Download(const std::string& url, const std::string& localPath);

 private:
  struct TContextDeleter {
    void operator()(_SMBCCTX* context) const noexcept;
  };
  static void Authenticate(_SMBCCTX* context, const char* server, const char* share, char* workgroup,
                           int workgroupLength, char* userName, int userNameLength, char* password,
                           int passwordLength);

  TCredentialsLookup fCredentials;
  std::unique_ptr<_SMBCCTX, TContextDeleter> fContext;
  std::uint32_t fContextError = 0;
};

// The error number that an errno value of libsmbclient stands for.
[[nodiscard]] std::uint32_t SmbErrorFromErrno(int errnoValue) noexcept;

}  // namespace qel::platform
