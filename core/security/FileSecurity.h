#pragma once
// The security of a file or folder, and the whole jobs the program asks for:
// the permission text of a path, granting rights, giving everyone access to
// what the program created, merging and copying permissions.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/security/ObjectWithSecurity.h"

namespace qel {

class TFileSecurity : public TObjectWithSecurity {
 public:
  explicit TFileSecurity(std::string_view filePath);

  [[nodiscard]] const std::string& FilePath() const noexcept { return fFilePath; }
  // Forgets the DACL model; account names resolve on the path's computer.
  void SetFilePath(std::string_view value);

  void SetOwner(const TSid& sid) override;
  void SetOwnerName(std::string_view accountName) override;
  void SetGroupSID(const TSid& sid) override;
  void SetGroupName(std::string_view accountName) override;
  void ReadSecurityInformation(std::uint32_t information, std::optional<TSecurityDescriptor>& descriptor) override;
  void WriteSecurityInformation(std::uint32_t information, const TSecurityDescriptor& descriptor) override;

  // The permission text of a path; the error's text when it cannot be read.
  [[nodiscard]] static std::string GetPermissions(std::string_view fullPath, TAclInheritance inheritance,
                                                  std::string_view separator);
  // Grants the account (the calling user when empty) the rights: True when it
  // holds them afterwards, False when the DACL cannot be read or written.
  // EOSError when the account is unknown.
  [[nodiscard]] static bool SetUserAccessRights(std::string_view fullPath, TAccessRights rights,
                                                std::string_view userName);
  // Grants full access (inherited by sub-folders and files) to the SID; EOSError on failure.
  static void GrantFullAccessPermissions(std::string_view fullPath, const TSid& userSid);
  // Gives everyone read, write, execute and delete access to a file or folder
  // that this program created (TProgramCreatedPaths), with recursive also to
  // what lies directly in the folder, all of which must be such too;
  // EFileSecurityApplyError otherwise, before anything changes.
  [[nodiscard]] static bool SetEveryoneRWEDAccessToFileOrFolder(std::string_view filePath, bool recursive,
                                                                bool inherited);
  // Merges the DACLs of the sources into the destination's and writes it;
  // EInvalidArgumentValue for no source.
  static void MergePermissions(std::string_view destinationPath, std::span<const std::string> sourcePaths);
  static void MergePermissions(std::string_view destinationPath, std::string_view sourcePath);

  // 0 and the owner's SID (empty when there is none), or the error that left
  // the owner unknown: no owner is ever assumed.
  [[nodiscard]] static std::uint32_t TryGetOwnerSid(std::string_view path, TSid& owner);

 protected:
  // The server of a network path or mounted share, else this computer.
  [[nodiscard]] std::string DefaultRemoteSystemName() const override;

 private:
  std::string fFilePath;
};

}  // namespace qel
