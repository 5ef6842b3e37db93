#pragma once
// The shares of one computer (smb://name, or \\name as typed): read once
// through libsmbclient on the first Next, IPC$ left out, administrative
// shares (names ending in "$") shown hidden. Below a share the factory's
// enumerators take over. A user name and password in the URL
// (smb://[domain;]user:password@name) sign in to that computer and its
// shares only: paths and error texts name the computer without them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "enumerators/VisualHierarchicalEnumerator.h"
#include "platform/SmbClient.h"

namespace qel {

class TShareEnumerator : public TBaseVisualHierarchicalEnumerator {
 public:
  // serverName: the computer, with or without leading \\ or smb:// and user
  // information (whose password is registered as a secret); empty raises
  // EArgumentNilException. A sign-in in serverName comes before credentials.
  explicit TShareEnumerator(const std::string& serverName,
                            THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty(),
                            std::optional<platform::TSmbCredentials> credentials = std::nullopt);

  [[nodiscard]] static std::string ProtocolPrefix() { return "file:"; }
  // An enumerator when the path names a computer alone; nil otherwise, for
  // the whole network (\\*) too.
  [[nodiscard]] static std::shared_ptr<TShareEnumerator> CreateForPath(const std::string& path,
                                                                      const THierarchicalEnumeratorOptions& options);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  // smb://name
  [[nodiscard]] std::string GetEnumeratedPath() const override;
  // The first call reads the share list; a list that cannot be read raises EOSError.
  bool Next() override;
  // Rewinds; the shares already read are not asked for again.
  void Reset(THierarchicalEnumeratorFlags flags) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;
  // Empty before the first Next.
  [[nodiscard]] std::string GetObjectName() const override;
  // Directory, and hidden for a name ending in "$".
  [[nodiscard]] TAttributes GetAttributes() const override;

  [[nodiscard]] const std::string& ServerName() const noexcept { return fServerName; }

 private:
  void QueryShares();

  std::string fServerName;  // without user information
  std::optional<platform::TSmbCredentials> fCredentials;  // the sign-in the path named
  std::vector<platform::TSmbEntry> fShares;
  bool fQueried = false;
  std::int64_t fIterator = -1;
};

}  // namespace qel
