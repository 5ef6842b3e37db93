#pragma once
// A securable object: its owner, primary group and DACL, each read from the
// system once and kept, changed through the model of access-control lists and
// written back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Object.h"
#include "core/security/AccessControlList.h"
#include "platform/SecurityDescriptor.h"

namespace qel {

using platform::TSecurityDescriptor;

class TObjectWithSecurity : public TObject {
 public:
  TObjectWithSecurity();
  ~TObjectWithSecurity() override;
  TObjectWithSecurity(const TObjectWithSecurity&) = delete;
  TObjectWithSecurity& operator=(const TObjectWithSecurity&) = delete;

  // The owner's account name; "No information" when the object has no owner.
  [[nodiscard]] virtual std::string GetOwner();
  virtual void SetOwner(const TSid& sid) = 0;
  // Sets the owner by account name.
  virtual void SetOwnerName(std::string_view accountName) = 0;
  [[nodiscard]] virtual std::string GetGroup();
  virtual void SetGroupSID(const TSid& sid) = 0;
  virtual void SetGroupName(std::string_view accountName) = 0;
  // The DACL model, read on first use.
  [[nodiscard]] virtual TAccessControlList& GetAccessControlList();
  // Reads the parts of the descriptor that information names into descriptor.
  virtual void ReadSecurityInformation(std::uint32_t information, std::optional<TSecurityDescriptor>& descriptor) = 0;
  virtual void WriteSecurityInformation(std::uint32_t information, const TSecurityDescriptor& descriptor) = 0;
  // Replaces the DACL by copies of value's elements (and whether it exists) and writes it.
  virtual void SetAccessControlList(const TAccessControlList& value);

  // The owner's SID, read on first use; empty when the object has none.
  [[nodiscard]] const TSid& GetOwnerSID();
  [[nodiscard]] const TSid& GetGroupSID();
  // Sorts the DACL model, builds the DACL and writes it.
  void ApplyAccessControlList();
  // Owner, group and DACL are the same. False for nothing.
  [[nodiscard]] bool Equals(TObjectWithSecurity* object);
  // The permission text; the error's text when the DACL cannot be read.
  [[nodiscard]] std::string ToString(TAclInheritance inheritance, std::string_view separator);

  // The computer on which account names of this object are resolved.
  [[nodiscard]] const std::string& RemoteSystemName();
  // Forgets everything read; the server of a network path, else the value itself.
  void SetRemoteSystemName(std::string_view value);

 protected:
  // The computer of the object when none was set; asked for on first use only,
  // since finding it may read the mount table.
  [[nodiscard]] virtual std::string DefaultRemoteSystemName() const { return {}; }
  void ReleaseSecurityData();
  void ReleaseAccessControlList() noexcept;

  std::optional<std::string> fRemoteSystemName;
  std::unique_ptr<TAccessControlList> fAccessControlList;
  std::unique_ptr<TAccessControlList> fSystemAccessControlList;  // never filled
  std::optional<TSecurityDescriptor> fOwnerSecurityDescriptor;
  std::optional<TSecurityDescriptor> fGroupSecurityDescriptor;
  std::optional<TSecurityDescriptor> fDACLSecurityDescriptor;
};

// Hands out the security object of an item; the file-system enumerators implement it.
class ISecurityInfo : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{3074E744-AF38-4C09-964E-4FD9888CBD5E}";
  [[nodiscard]] virtual std::shared_ptr<TObjectWithSecurity> GetSecurityObject() = 0;
};

}  // namespace qel
