#pragma once
// One registration of the service container: how to make a service (from the
// implementation's constructor or from factories, each for one list of
// argument types) and whether the container keeps one shared instance.

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "core/Core.h"
#include "core/Exceptions.h"

namespace qel {

// Raised when a service cannot be resolved: nothing registered under the
// name, the container not built yet, no way to make the service from the
// arguments given, or a singleton asked for while it is being made.
QEL_EXCEPTION_CLASS(EResolveException, Exception);

namespace detail {

// The untyped side of a registration, as the container keeps it.
class TServiceRegistrationBase {
 public:
  explicit TServiceRegistrationBase(std::string serviceName) : fServiceName(std::move(serviceName)) {}
  virtual ~TServiceRegistrationBase() = default;
  TServiceRegistrationBase(const TServiceRegistrationBase&) = delete;
  TServiceRegistrationBase& operator=(const TServiceRegistrationBase&) = delete;

  [[nodiscard]] const std::string& ServiceName() const noexcept { return fServiceName; }
  // Drops the shared instance when it is the object given; true when it was.
  virtual bool ReleaseInstance(const std::shared_ptr<const void>& object) = 0;

 private:
  std::string fServiceName;
};

// "IRootOperations", "std::string" ...: the argument types for error texts.
template <class... TArgs>
std::string ArgumentTypeNames() {
  std::string names;
  ((names += (names.empty() ? "" : ", ") + ShortTypeName(typeid(TArgs))), ...);
  return names;
}

}  // namespace detail

template <class TService>
class TRegistration final : public detail::TServiceRegistrationBase {
 public:
  using TServicePtr = std::shared_ptr<TService>;

  using detail::TServiceRegistrationBase::TServiceRegistrationBase;

  // One instance for the whole program, made on the first resolution (with
  // that resolution's arguments) and kept until released.
  TRegistration& AsSingleton() {
    fSingleton = true;
    return *this;
  }

  // Makes the service with the factory instead of the constructor for the
  // factory's parameter types; other argument lists keep their own ways.
  template <class TFactory>
  TRegistration& DelegateTo(TFactory factory) {
    AddFactory(std::function{std::move(factory)});
    return *this;
  }

  // Registers the implementation's constructor for the argument types TArgs.
  template <class TImplementation, class... TArgs>
  TRegistration& AddConstructor() {
    static_assert(std::is_base_of_v<TService, TImplementation>,
                  "the implementation must implement the service interface");
    static_assert(std::is_constructible_v<TImplementation, TArgs...>,
                  "the implementation has no constructor for these argument types");
    fActivators[typeid(TSignature<TArgs...>)] = std::function<TSignature<TArgs...>>(
        [](std::decay_t<TArgs>... args) -> TServicePtr { return New<TImplementation>(std::move(args)...); });
    return *this;
  }

  template <class... TArgs>
  TServicePtr Activate(TArgs&&... args) {
    using TWanted = TSignature<TArgs...>;
    const auto activator = fActivators.find(typeid(TWanted));
    if (activator == fActivators.end())
      throw EResolveException("The service \"" + ServiceName() +
                              "\" cannot be made from the arguments (" +
                              detail::ArgumentTypeNames<std::decay_t<TArgs>...>() + ")");
    const auto& make = std::any_cast<const std::function<TWanted>&>(activator->second);
    if (!fSingleton) return make(std::forward<TArgs>(args)...);

    // A singleton whose making resolves itself would wait for its own lock.
    if (fMakingThread.load() == std::this_thread::get_id())
      throw EResolveException("The singleton service \"" + ServiceName() + "\" depends on itself");
    const std::lock_guard lock(fInstanceLock);
    if (!fInstance) {
      const TMakingScope making(fMakingThread);
      fInstance = make(std::forward<TArgs>(args)...);
    }
    return fInstance;
  }

  bool ReleaseInstance(const std::shared_ptr<const void>& object) override {
    const std::lock_guard lock(fInstanceLock);
    if (!fInstance || fInstance.owner_before(object) || object.owner_before(fInstance)) return false;
    fInstance.reset();
    return true;
  }

 private:
  // Activators are kept by their argument types without references or
  // qualifiers, so that a factory taking "const std::string&" serves a
  // resolution passing a std::string.
  template <class... TArgs>
  using TSignature = TServicePtr(std::decay_t<TArgs>...);

  template <class TResult, class... TParams>
  void AddFactory(std::function<TResult(TParams...)> factory) {
    static_assert(std::is_convertible_v<TResult, TServicePtr>,
                  "the factory must return a pointer to the service interface");
    fActivators[typeid(TSignature<TParams...>)] = std::function<TSignature<TParams...>>(
        [factory = std::move(factory)](std::decay_t<TParams>... args) -> TServicePtr {
          return factory(args...);
        });
  }

  // Clears the thread that makes the singleton, also when making it fails.
  class TMakingScope {
   public:
    explicit TMakingScope(std::atomic<std::thread::id>& thread) : fThread(thread) {
      fThread.store(std::this_thread::get_id());
    }
    TMakingScope(const TMakingScope&) = delete;
    TMakingScope& operator=(const TMakingScope&) = delete;
    ~TMakingScope() { fThread.store(std::thread::id()); }

   private:
    std::atomic<std::thread::id>& fThread;
  };

  bool fSingleton = false;
  std::unordered_map<std::type_index, std::any> fActivators;
  std::mutex fInstanceLock;
  std::atomic<std::thread::id> fMakingThread;
  TServicePtr fInstance;
};

}  // namespace qel
