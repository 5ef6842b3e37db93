#pragma once
// The program's one service container behind a static facade. Units register
// implementations under interfaces while the program starts; Build makes what
// was registered so far resolvable; from then on any thread resolves services
// by interface and, where one interface has one implementation per kind, by a
// name suffix (a scan target's protocol prefix, an export format).
//
// A named registration's service name is the interface's type name directly
// followed by the suffix ("IRootOperations" + "zip:" = "IRootOperationszip:").
// The type name is the C++ name of the interface without its namespaces, as
// ShortTypeName gives it, so it is stable across compilers and builds.
//
// Typical use:
//   TQelGlobalContainer::RegisterType<IRootOperations, TZipRootOperations,
//                                     std::shared_ptr<IHierarchicalRoot>>("zip:");
//   TQelGlobalContainer::Build();
//   auto ops = TQelGlobalContainer::Resolve<IRootOperations>("zip:", root);
// Arguments select the way of making the service by their types (without
// references and qualifiers); give the template arguments of Resolve to pass
// a derived pointer or a C string as the registered type.
//
// Registrations are configured right after RegisterType, before Build; a later
// registration under the same name replaces the earlier one at the next Build.
// Errors of the container reach the caller as EResolveException; errors of
// constructors and factories reach it unchanged.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "core/Object.h"
#include "options/locator/ServiceRegistration.h"

namespace qel {

namespace detail {
// Adds a registration that the next Build makes resolvable.
void AddPendingRegistration(std::shared_ptr<TServiceRegistrationBase> registration);
// The registration built under the name; raises EResolveException when the
// container was never built or has nothing under the name.
std::shared_ptr<TServiceRegistrationBase> FindRegistration(const std::string& serviceName);
// As FindRegistration, but empty instead of raising.
std::shared_ptr<TServiceRegistrationBase> TryFindRegistration(const std::string& serviceName);
}  // namespace detail

class TQelGlobalContainer final {
 public:
  TQelGlobalContainer() = delete;

  // The name a registration of TService with the suffix carries.
  template <class TService>
  static std::string ServiceName(std::string_view serviceNameSuffix = {}) {
    return ShortTypeName(typeid(TService)).append(serviceNameSuffix);
  }

  // Registers TImplementation as the service TService, made by its
  // constructor taking TConstructorArgs (none: the default constructor, when
  // there is one). Further ways of making it: DelegateTo on the result.
  template <class TService, class TImplementation, class... TConstructorArgs>
  static TRegistration<TService>& RegisterType(std::string_view serviceNameSuffix = {}) {
    static_assert(std::is_base_of_v<TService, TImplementation>,
                  "the implementation must implement the service interface");
    auto registration = std::make_shared<TRegistration<TService>>(ServiceName<TService>(serviceNameSuffix));
    if constexpr (sizeof...(TConstructorArgs) > 0 || std::is_default_constructible_v<TImplementation>)
      registration->template AddConstructor<TImplementation, TConstructorArgs...>();
    TRegistration<TService>& result = *registration;
    detail::AddPendingRegistration(std::move(registration));
    return result;
  }

  // Makes every registration so far resolvable; may be called again after
  // further registrations.
  static void Build();

  // The service registered under the interface's name followed by the
  // suffix (the default registration when the suffix is empty), made from the
  // arguments. Raises EResolveException when there is none.
  template <class TService, class... TArgs>
  static std::shared_ptr<TService> Resolve(std::string_view serviceNameSuffix = {}, TArgs&&... args) {
    return Typed<TService>(detail::FindRegistration(ServiceName<TService>(serviceNameSuffix)))
        .Activate(std::forward<TArgs>(args)...);
  }

  // As Resolve, but answers false instead of raising when nothing is
  // registered under the name (or nothing was built yet); every other error
  // still reaches the caller.
  template <class TService, class... TArgs>
  static bool TryResolve(std::shared_ptr<TService>& service, std::string_view serviceNameSuffix = {},
                         TArgs&&... args) {
    const auto registration = detail::TryFindRegistration(ServiceName<TService>(serviceNameSuffix));
    service = registration ? Typed<TService>(registration).Activate(std::forward<TArgs>(args)...) : nullptr;
    return service != nullptr;
  }

  // Hands a singleton back: the container lets go of it, and the next
  // resolution makes a new one. Objects it does not keep are left alone.
  template <class T>
  static void ReleaseSingletonObject(const std::shared_ptr<T>& object) {
    ReleaseSingleton(std::shared_ptr<const void>(object));
  }

 private:
  static void ReleaseSingleton(const std::shared_ptr<const void>& object);

  template <class TService>
  static TRegistration<TService>& Typed(const std::shared_ptr<detail::TServiceRegistrationBase>& registration) {
    // Two interfaces of the same name in different namespaces share a name.
    auto* typed = dynamic_cast<TRegistration<TService>*>(registration.get());
    if (!typed)
      throw EResolveException("The service \"" + registration->ServiceName() +
                              "\" is registered for another type of the same name");
    return *typed;
  }
};

}  // namespace qel
