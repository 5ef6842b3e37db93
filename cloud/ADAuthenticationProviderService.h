#pragma once
// Every Azure AD sign-in runs on one thread of its own, one after the
// other: TADAuthenticationProviderService keeps the providers by id and runs
// each of their calls on its single worker thread while the caller waits.
// Callers never see a provider: the service container hands out a
// TADAuthenticationProviderBridge, which owns one provider in the service
// for its lifetime and forwards every call with its id.
//
//   auto provider = TQelGlobalContainer::Resolve<IADAuthenticationProvider>();   // a new bridge
//   const std::string token = provider->Authenticate(host, scope, id, redirect, true, user, password);
//
// An exception raised by a provider call on the worker thread is raised
// again on the caller's thread, for every call (not turned into an empty value).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>

#include "cloud/IADAuthenticationProvider.h"
#include "core/threading/ThreadingTypes.h"

namespace qel {

class IADAuthenticationService {
 public:
  virtual ~IADAuthenticationService() = default;
  // A new provider; its id (2, 3, ...).
  [[nodiscard]] virtual std::int32_t CreateProvider() = 0;
  virtual void ReleaseProvider(std::int32_t id) = 0;
  virtual std::string Authenticate(std::int32_t id, const std::string& host, const std::string& scope,
                                   const std::string& applicationID, const std::string& redirectURI, bool showDialogs,
                                   const std::string& userName, const std::string& password) = 0;
  [[nodiscard]] virtual std::string ErrorMessage(std::int32_t id) = 0;
  [[nodiscard]] virtual std::int32_t ResultCode(std::int32_t id) = 0;
  [[nodiscard]] virtual std::string SerializeTokenCache(std::int32_t id) = 0;
  virtual void SetTokenCache(std::int32_t id, const std::string& cache) = 0;
  [[nodiscard]] virtual std::string Account(std::int32_t id) = 0;
};

class TADAuthenticationProviderService final : public IADAuthenticationService {
 public:
  using TProviderFactory = std::function<std::shared_ptr<IADAuthenticationProvider>()>;

  // The process's service, made on first use.
  [[nodiscard]] static IADAuthenticationService& GetInstance();
  // What CreateProvider makes; the program's own provider without one (tests
  // put fakes here).
  static void SetProviderFactory(TProviderFactory factory);

  TADAuthenticationProviderService();
  ~TADAuthenticationProviderService() override;
  TADAuthenticationProviderService(const TADAuthenticationProviderService&) = delete;
  TADAuthenticationProviderService& operator=(const TADAuthenticationProviderService&) = delete;

  [[nodiscard]] std::int32_t CreateProvider() override;
  void ReleaseProvider(std::int32_t id) override;
  std::string Authenticate(std::int32_t id, const std::string& host, const std::string& scope,
                           const std::string& applicationID, const std::string& redirectURI, bool showDialogs,
                           const std::string& userName, const std::string& password) override;
  [[nodiscard]] std::string ErrorMessage(std::int32_t id) override;
  [[nodiscard]] std::int32_t ResultCode(std::int32_t id) override;
  [[nodiscard]] std::string SerializeTokenCache(std::int32_t id) override;
  void SetTokenCache(std::int32_t id, const std::string& cache) override;
  [[nodiscard]] std::string Account(std::int32_t id) override;

  // The provider of the id; EInvalidOperation "No provider known for this id".
  [[nodiscard]] std::shared_ptr<IADAuthenticationProvider> GetProvider(std::int32_t id) const;

 private:
  // Runs the call on the worker thread and waits for it; its exception is
  // raised here. EOSError 1223 when the pool dropped the call unrun (shutdown).
  template <class T>
  T RunOnWorker(std::function<T()> call);

  std::shared_ptr<IWorkerThreadPool> fPool;
  mutable std::shared_mutex fLock;
  std::map<std::int32_t, std::shared_ptr<IADAuthenticationProvider>> fProviders;
  std::int32_t fLastID = 1;
};

// The program's IADAuthenticationProvider: forwards to its own provider in
// the service.
class TADAuthenticationProviderBridge final : public IADAuthenticationProvider {
 public:
  TADAuthenticationProviderBridge();
  ~TADAuthenticationProviderBridge() override;
  TADAuthenticationProviderBridge(const TADAuthenticationProviderBridge&) = delete;
  TADAuthenticationProviderBridge& operator=(const TADAuthenticationProviderBridge&) = delete;

  std::string Authenticate(const std::string& host, const std::string& scope, const std::string& applicationID,
                           const std::string& redirectURI, bool showDialogs, const std::string& userName,
                           const std::string& password) override;
  [[nodiscard]] std::string ErrorMessage() override;
  [[nodiscard]] std::int32_t ResultCode() override;
  [[nodiscard]] std::string SerializeTokenCache() override;
  void SetTokenCache(const std::string& cache) override;
  [[nodiscard]] std::string Account() override;

  [[nodiscard]] std::int32_t AuthID() const noexcept { return fAuthID; }

 private:
  const std::int32_t fAuthID;
};

// The bridge as the container's IADAuthenticationProvider: every resolution
// makes a new one.
void RegisterADAuthenticationProvider();

}  // namespace qel
