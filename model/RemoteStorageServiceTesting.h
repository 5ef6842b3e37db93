#pragma once
// A storage service for tests that does nothing and signs nothing in; tests
// derive from it to record what they need.

#include <memory>
#include <string>

#include "core/Object.h"
#include "model/RemoteStorageService.h"

namespace qel::testing {

class TStubRemoteStorageService : public TInterfacedObject, public virtual IRemoteStorageService {
 public:
  void DeleteObject(const std::shared_ptr<IHierarchicalObject>&, bool) override {}
  void UploadFile(const std::string&, const std::shared_ptr<IHierarchicalObject>&) override {}
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>&, const std::string&) override {}
  void CopyFile(const std::string&, const std::string&) override {}
  void CreateFolder(const std::string&, const std::string&, const std::string&) override {}
  void Authenticate(bool) override {}
  [[nodiscard]] TAuthenticationState GetAuthenticationState() const override { return TAuthenticationState::None; }
  void ResetAuthenticationState() override {}
};

}  // namespace qel::testing
