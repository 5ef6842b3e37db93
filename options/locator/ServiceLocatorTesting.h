#pragma once
// For tests: a registration that lasts one scope. The name has no
// registration afterwards, so that later tests resolve as if it never was.
//
//   TQelGlobalContainer::RegisterType<IRootObserver, TFakeObserver>();
//   TQelGlobalContainer::Build();
//   const TScopedServiceRemoval removal(TQelGlobalContainer::ServiceName<IRootObserver>());

#include <string>
#include <utility>

#include "options/locator/ServiceLocator.h"

namespace qel {

namespace detail {
// Drops the built and the pending registrations under the name.
void RemoveRegistration(const std::string& serviceName);
}  // namespace detail

namespace testing {

class TScopedServiceRemoval {
 public:
  explicit TScopedServiceRemoval(std::string serviceName) : fServiceName(std::move(serviceName)) {}
  ~TScopedServiceRemoval() { detail::RemoveRegistration(fServiceName); }
  TScopedServiceRemoval(const TScopedServiceRemoval&) = delete;
  TScopedServiceRemoval& operator=(const TScopedServiceRemoval&) = delete;

 private:
  std::string fServiceName;
};

}  // namespace testing
}  // namespace qel
