#pragma once
// A folder of a share that is addressed by URL (smb://name/share/path) and
// not mounted here, listed through libsmbclient with the credentials held
// for its server. A folder of a mounted share is listed by the file-system
// enumerator through its mount point instead. A user name and password in
// the URL (smb://[domain;]user:password@name/share) sign in to that server
// and go nowhere else: paths and error texts name the URL without them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "enumerators/EnumeratedItems.h"
#include "enumerators/VisualHierarchicalEnumerator.h"
#include "platform/SmbClient.h"

namespace qel {

class TSmbFolderEnumerator : public TBaseVisualHierarchicalEnumerator {
 public:
  // folderUrl: smb://[[domain;]user[:password]@]name/share[/path]; the
  // password is registered as a secret. Nothing is asked of the server
  // before the first Next.
  explicit TSmbFolderEnumerator(std::string folderUrl,
                                THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty());
  // A folder read with the sign-in of the folder it was reached from.
  TSmbFolderEnumerator(std::string folderUrl, THierarchicalEnumeratorOptions options,
                       std::optional<platform::TSmbCredentials> credentials);

  [[nodiscard]] static std::string ProtocolPrefix() { return "file:"; }
  // An smb:// URL below a computer: this enumerator, or the file-system
  // enumerator of the mount point when the share is mounted; nil otherwise.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& path, const THierarchicalEnumeratorOptions& options);
  // The same for a folder reached with a sign-in, which a sign-in in the
  // path itself comes before.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& path, const THierarchicalEnumeratorOptions& options,
      std::optional<platform::TSmbCredentials> credentials);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  [[nodiscard]] std::string GetEnumeratedPath() const override { return fFolderUrl; }
  // The first call lists the folder; a folder that cannot be listed raises EOSError.
  bool Next() override;
  // Starts over; the next Next lists the folder again.
  void Reset(THierarchicalEnumeratorFlags flags) override;
  // The enumerator of a sub-folder; nil for a file.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;
  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] std::string GetFullPath() const override;
  // The DOS attributes the server reports.
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] std::int64_t GetSize() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;

 private:
  [[nodiscard]] std::vector<platform::TSmbEntry> ListFolder() const;

  std::string fFolderUrl;  // without a trailing "/" and without user information
  std::optional<platform::TSmbCredentials> fCredentials;  // the sign-in the URL named
  TEnumeratedItems<platform::TSmbEntry> fItems;
};

}  // namespace qel
