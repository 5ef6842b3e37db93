/*
 * Holds the process-wide container in which registrations wait in a pending list until Build moves
 * them into a map keyed by service name, the place where lookups search. The functions in detail
 * and the static facade forward to one container object, whose reader/writer lock guards both
 * collections and the built flag. Lookups hand back shared ownership, so making a service happens
 * after the lock is released and may itself resolve other services.
 */
#include "options/locator/ServiceLocator.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace qel {

namespace {

class TGlobalContainer {
 public:
  void AddPending(std::shared_ptr<detail::TServiceRegistrationBase> registration) {
    const std::unique_lock lock(fLock);
    fPending.push_back(std::move(registration));
  }

  void Build() {
    const std::unique_lock lock(fLock);
    for (auto& registration : fPending) {
      // The reference outlives the move below, since only the pointer is moved and the
      // registration object stays where it is.
      const std::string& name = registration->ServiceName();
      // The list is walked in registration order, so of two pending entries named "IGreeter" the
      // second ends up in the map.
      fBuilt.insert_or_assign(name, std::move(registration));
    }
    fPending.clear();
    fIsBuilt = true;
  }

  std::shared_ptr<detail::TServiceRegistrationBase> Find(const std::string& serviceName, bool mustExist) const {
    const std::shared_lock lock(fLock);
    // An unbuilt container gets its own error text, so that a missing Build is not mistaken for a
    // missing registration.
    if (!fIsBuilt) {
      if (!mustExist) return nullptr;
      throw EResolveException("The service container has not been built");
    }
    const auto found = fBuilt.find(serviceName);
    if (found != fBuilt.end()) return found->second;
    if (mustExist) throw EResolveException("No service is registered under the name \"" + serviceName + "\"");
    return nullptr;
  }

  void Remove(const std::string& serviceName) {
    // Declared outside the locked block so that the last reference is dropped only after the lock
    // is released.
    std::shared_ptr<detail::TServiceRegistrationBase> removed;
    {
      const std::unique_lock lock(fLock);
      std::erase_if(fPending, [&](const auto& registration) { return registration->ServiceName() == serviceName; });
      const auto found = fBuilt.find(serviceName);
      if (found == fBuilt.end()) return;
      removed = std::move(found->second);
      fBuilt.erase(found);
    }
    // A singleton it kept may resolve services while it goes.
  }

  void Release(const std::shared_ptr<const void>& object) const {
    // Shared copies keep the registrations alive should another thread remove one during the loop
    // below.
    std::vector<std::shared_ptr<detail::TServiceRegistrationBase>> registrations;
    {
      const std::shared_lock lock(fLock);
      registrations.reserve(fBuilt.size());
      for (const auto& [name, registration] : fBuilt) registrations.push_back(registration);
    }
    // The released object may be the last reference of a service whose
    // destruction resolves other services; it is let go outside the lock.
    for (const auto& registration : registrations)
      if (registration->ReleaseInstance(object)) return;
  }

 private:
  mutable std::shared_mutex fLock;
  bool fIsBuilt = false;
  std::vector<std::shared_ptr<detail::TServiceRegistrationBase>> fPending;
  std::unordered_map<std::string, std::shared_ptr<detail::TServiceRegistrationBase>> fBuilt;
};

TGlobalContainer& Container() {
  // Made on first use, as units register while statics initialise.
  static TGlobalContainer container;
  return container;
}

}  // namespace

namespace detail {

void AddPendingRegistration(std::shared_ptr<TServiceRegistrationBase> registration) {
  Container().AddPending(std::move(registration));
}

std::shared_ptr<TServiceRegistrationBase> FindRegistration(const std::string& serviceName) {
  return Container().Find(serviceName, true);
}

std::shared_ptr<TServiceRegistrationBase> TryFindRegistration(const std::string& serviceName) {
  return Container().Find(serviceName, false);
}

void RemoveRegistration(const std::string& serviceName) { Container().Remove(serviceName); }

}  // namespace detail

void TQelGlobalContainer::Build() { Container().Build(); }

void TQelGlobalContainer::ReleaseSingleton(const std::shared_ptr<const void>& object) {
  Container().Release(object);
}

}  // namespace qel
