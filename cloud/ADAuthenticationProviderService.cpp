/*
 * Serializes calls to Azure AD providers by queueing them on a pool limited to one thread while
 * the calling thread blocks for the result. A bridge obtains an id from the process-wide service
 * when it is built, passes that id with each call and gives it back when it is destroyed. The
 * service turns the id into a shared provider reference, wraps the call in a future and carries
 * the value or exception back across the threads. The id map has its own reader-writer lock, and
 * the replaceable factory has a separate mutex.
 */
#include "cloud/ADAuthenticationProviderService.h"

#include <exception>
#include <mutex>

#include "cloud/NativeADAuthenticationProvider.h"
#include "core/Exceptions.h"
#include "core/threading/Future.h"
#include "core/threading/WorkerPool.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// A function-local static exists from the first call on, so a factory can be set even during the
// static initialization of another source file.
std::mutex& ProviderFactoryLock() {
  static std::mutex lock;
  return lock;
}

TADAuthenticationProviderService::TProviderFactory& ProviderFactorySlot() {
  static TADAuthenticationProviderService::TProviderFactory factory;
  return factory;
}

// What a call on the worker thread left: its value or its exception.
template <class T>
struct TProviderCallOutcome {
  // Stays false in a default-built outcome, which is how RunOnWorker tells a call that never ran
  // from one that returned an empty value.
  bool Ran = false;
  T Value{};
  std::exception_ptr Error;
};

}  // namespace

IADAuthenticationService& TADAuthenticationProviderService::GetInstance() {
  // Made once, by whichever thread comes first; the others wait for it.
  static TADAuthenticationProviderService instance;
  return instance;
}

void TADAuthenticationProviderService::SetProviderFactory(TProviderFactory factory) {
  const std::lock_guard lock(ProviderFactoryLock());
  ProviderFactorySlot() = std::move(factory);
}

TADAuthenticationProviderService::TADAuthenticationProviderService() {
  TWorkerPoolConfig config = TWorkerPoolConfig::Create();
  // One thread is what makes the calls run one after the other. A higher maximum would let two
  // provider calls overlap.
  config.MaxRunningThreads = 1;
  config.MinRunningThreads = 1;
  fPool = TWorkerPool::CreateInstance(config);
}

TADAuthenticationProviderService::~TADAuthenticationProviderService() = default;

std::int32_t TADAuthenticationProviderService::CreateProvider() {
  TProviderFactory factory;
  {
    const std::lock_guard lock(ProviderFactoryLock());
    // The factory is copied under its lock and called after the lock is gone, so a slow factory,
    // or one that calls SetProviderFactory itself, does not block on this mutex.
    factory = ProviderFactorySlot();
  }
  std::shared_ptr<IADAuthenticationProvider> provider =
      factory ? factory() : std::make_shared<TNativeADAuthenticationProvider>();
  if (!provider) throw EInvalidOperation("No Azure AD provider could be made");
  const std::unique_lock lock(fLock);
  // The counter is raised before use and starts at 1, so the first id is 2. Ids are not given out
  // again after a release, so a stale id cannot reach a newer provider.
  fProviders.emplace(++fLastID, std::move(provider));
  return fLastID;
}

void TADAuthenticationProviderService::ReleaseProvider(const std::int32_t id) {
  // Declared outside the locked block so that, if this is the last reference, the provider's
  // destructor runs after fLock has been released. An unknown id is ignored.
  std::shared_ptr<IADAuthenticationProvider> released;
  {
    const std::unique_lock lock(fLock);
    const auto found = fProviders.find(id);
    if (found == fProviders.end()) return;
    released = std::move(found->second);
    fProviders.erase(found);
  }
  // A call still queued holds its own reference; the provider goes with the last one.
}

std::shared_ptr<IADAuthenticationProvider> TADAuthenticationProviderService::GetProvider(const std::int32_t id) const {
  const std::shared_lock lock(fLock);
  const auto found = fProviders.find(id);
  if (found == fProviders.end()) throw EInvalidOperation("No provider known for this id");
  // The returned copy keeps the provider alive even if ReleaseProvider removes its map entry a
  // moment later.
  return found->second;
}

template <class T>
T TADAuthenticationProviderService::RunOnWorker(std::function<T()> call) {
  // The future's function catches what the call throws and stores it in the outcome, so the
  // exception travels to the waiting thread as ordinary data.
  auto future = TFuture<TProviderCallOutcome<T>>::Construct([call = std::move(call)] {
    TProviderCallOutcome<T> outcome;
    outcome.Ran = true;
    try {
      outcome.Value = call();
    } catch (...) {
      outcome.Error = std::current_exception();
    }
    return outcome;
  });
  fPool->AddWorkItem(std::dynamic_pointer_cast<IWorkItem>(future), TPriority::Highest);
  TProviderCallOutcome<T> outcome = future->GetValue();
  // The error is looked at first, since a call that threw has also set Ran. Only an outcome with
  // neither an error nor Ran counts as cancelled.
  if (outcome.Error) std::rethrow_exception(outcome.Error);
  if (!outcome.Ran) throw EOSError("The Azure AD sign-in was ended unrun.", platform::winerror::ERROR_CANCELLED);
  return std::move(outcome.Value);
}

std::string TADAuthenticationProviderService::Authenticate(const std::int32_t id, const std::string& host,
                                                           const std::string& scope, const std::string& applicationID,
                                                           const std::string& redirectURI, const bool showDialogs,
                                                           const std::string& userName, const std::string& password) {
  // The id is looked up on the caller's thread, so an unknown id throws at once and nothing is
  // queued. The lambda then copies the provider pointer along with the arguments.
  auto provider = GetProvider(id);
  return RunOnWorker<std::string>(
      [=] { return provider->Authenticate(host, scope, applicationID, redirectURI, showDialogs, userName, password); });
}

std::string TADAuthenticationProviderService::ErrorMessage(const std::int32_t id) {
  auto provider = GetProvider(id);
  return RunOnWorker<std::string>([provider] { return provider->ErrorMessage(); });
}

std::int32_t TADAuthenticationProviderService::ResultCode(const std::int32_t id) {
  auto provider = GetProvider(id);
  return RunOnWorker<std::int32_t>([provider] { return provider->ResultCode(); });
}

std::string TADAuthenticationProviderService::SerializeTokenCache(const std::int32_t id) {
  auto provider = GetProvider(id);
  return RunOnWorker<std::string>([provider] { return provider->SerializeTokenCache(); });
}

void TADAuthenticationProviderService::SetTokenCache(const std::int32_t id, const std::string& cache) {
  auto provider = GetProvider(id);
  // The outcome stores its result in a T member, which cannot be void, so the call returns a dummy
  // bool that is thrown away here.
  static_cast<void>(RunOnWorker<bool>([provider, cache] {
    provider->SetTokenCache(cache);
    return true;
  }));
}

std::string TADAuthenticationProviderService::Account(const std::int32_t id) {
  auto provider = GetProvider(id);
  return RunOnWorker<std::string>([provider] { return provider->Account(); });
}

// ---- The bridge

TADAuthenticationProviderBridge::TADAuthenticationProviderBridge()
    : fAuthID(TADAuthenticationProviderService::GetInstance().CreateProvider()) {}

TADAuthenticationProviderBridge::~TADAuthenticationProviderBridge() {
  // The constructor has already called GetInstance, so the service was complete before the bridge
  // was. Even a bridge with static storage is therefore destroyed before the service.
  TADAuthenticationProviderService::GetInstance().ReleaseProvider(fAuthID);
}

std::string TADAuthenticationProviderBridge::Authenticate(const std::string& host, const std::string& scope,
                                                          const std::string& applicationID,
                                                          const std::string& redirectURI, const bool showDialogs,
                                                          const std::string& userName, const std::string& password) {
  return TADAuthenticationProviderService::GetInstance().Authenticate(fAuthID, host, scope, applicationID, redirectURI,
                                                                      showDialogs, userName, password);
}

std::string TADAuthenticationProviderBridge::ErrorMessage() {
  return TADAuthenticationProviderService::GetInstance().ErrorMessage(fAuthID);
}

std::int32_t TADAuthenticationProviderBridge::ResultCode() {
  return TADAuthenticationProviderService::GetInstance().ResultCode(fAuthID);
}

std::string TADAuthenticationProviderBridge::SerializeTokenCache() {
  return TADAuthenticationProviderService::GetInstance().SerializeTokenCache(fAuthID);
}

void TADAuthenticationProviderBridge::SetTokenCache(const std::string& cache) {
  TADAuthenticationProviderService::GetInstance().SetTokenCache(fAuthID, cache);
}

std::string TADAuthenticationProviderBridge::Account() {
  return TADAuthenticationProviderService::GetInstance().Account(fAuthID);
}

void RegisterADAuthenticationProvider() {
  TQelGlobalContainer::RegisterType<IADAuthenticationProvider, TADAuthenticationProviderBridge>();
}

}  // namespace qel
