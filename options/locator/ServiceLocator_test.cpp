/*
 * Tests the container through its public facade: naming, building, choice of activator by argument
 * types, factories, singletons and scoped removal. Tests register small interfaces and
 * implementations defined beside them, call Build, then resolve and check the object or the
 * exception. Since the container survives from one test to the next, the tests keep apart by using
 * different interfaces or suffixes, and the two that need a name without earlier registrations
 * take a fresh suffix.
 */
#include "options/locator/ServiceLocator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>

#include "options/locator/ServiceLocatorTesting.h"
#include "tests/ConcurrentTesting.h"

// The container is one per process: each test registers interfaces of its own.
namespace qel {
namespace {

using ::testing::HasSubstr;

// The container outlives each test: a test that must start from "nothing
// registered" uses a name of its own on every run.
std::string FreshSuffix() {
  // Incremented before use, so the first call gives "run1:" and the next "run2:", also when a test
  // is repeated within one process.
  static std::atomic<int> runs{0};
  return "run" + std::to_string(++runs) + ":";
}

class IGreeter : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string Greet() const = 0;
};

// Offers two ways of being made, by default and from a string and a number, and its text shows
// which one ran.
class TGreeter : public TInterfacedObject, public IGreeter {
 public:
  TGreeter() = default;
  TGreeter(std::string name, int times) : fText(std::move(name) + "x" + std::to_string(times)) {}
  [[nodiscard]] std::string Greet() const override { return fText; }

 private:
  // Kept only by the default constructor; the other one initialises the text itself, for example
  // "a" and 2 give "ax2".
  std::string fText = "default";
};

class TZipGreeter : public TInterfacedObject, public IGreeter {
 public:
  [[nodiscard]] std::string Greet() const override { return "zip"; }
};

TEST(ServiceLocatorTest, ServiceNameIsTheInterfaceNameFollowedByTheSuffix) {
  EXPECT_EQ(TQelGlobalContainer::ServiceName<IGreeter>(), "IGreeter");
  EXPECT_EQ(TQelGlobalContainer::ServiceName<IGreeter>("zip:"), "IGreeterzip:");
}

TEST(ServiceLocatorTest, ResolvesDefaultAndNamedRegistrationsAsNewObjects) {
  TQelGlobalContainer::RegisterType<IGreeter, TGreeter>();
  TQelGlobalContainer::RegisterType<IGreeter, TZipGreeter>("zip:");
  TQelGlobalContainer::Build();

  const auto first = TQelGlobalContainer::Resolve<IGreeter>();
  // An empty suffix gives the same service name as no suffix, so both calls reach one
  // registration. It is not a singleton, hence two different objects.
  const auto second = TQelGlobalContainer::Resolve<IGreeter>("");
  EXPECT_EQ(first->Greet(), "default");
  EXPECT_NE(first, second);
  EXPECT_EQ(TQelGlobalContainer::Resolve<IGreeter>("zip:")->Greet(), "zip");
}

class IUnknownKind : public virtual IInterface {};
class TUnknownKind : public TInterfacedObject, public IUnknownKind {};

TEST(ServiceLocatorTest, UnregisteredNameRaisesAndTryResolveAnswersFalse) {
  TQelGlobalContainer::RegisterType<IUnknownKind, TUnknownKind>("file:");
  TQelGlobalContainer::Build();

  try {
    TQelGlobalContainer::Resolve<IUnknownKind>("smb:");
    FAIL() << "no exception";
  } catch (const EResolveException& error) {
    EXPECT_THAT(error.Message(), HasSubstr("\"IUnknownKindsmb:\""));
  }
  // The registration under "file:" does not serve the bare name; there is no fallback between
  // suffixes.
  EXPECT_THROW(TQelGlobalContainer::Resolve<IUnknownKind>(), EResolveException);

  // Starts out non-null so that the check below proves a failed TryResolve clears the pointer
  // rather than leaving it untouched.
  std::shared_ptr<IUnknownKind> service = New<TUnknownKind>();
  EXPECT_FALSE(TQelGlobalContainer::TryResolve(service, "smb:"));
  EXPECT_EQ(service, nullptr);
  EXPECT_TRUE(TQelGlobalContainer::TryResolve(service, "file:"));
  EXPECT_NE(service, nullptr);
}

class ILateService : public virtual IInterface {};
class TLateService : public TInterfacedObject, public ILateService {};
class TLaterService : public TInterfacedObject, public ILateService {};

TEST(ServiceLocatorTest, RegistrationsBecomeResolvableAtTheNextBuild) {
  const std::string suffix = FreshSuffix();
  // Building first makes sure the exception below comes from the registration still being pending,
  // not from a container that was never built.
  TQelGlobalContainer::Build();
  TQelGlobalContainer::RegisterType<ILateService, TLateService>(suffix);
  EXPECT_THROW(TQelGlobalContainer::Resolve<ILateService>(suffix), EResolveException);
  TQelGlobalContainer::Build();
  // The cast to the concrete class tells which of the two implementations was made, which the
  // interface alone would not show.
  EXPECT_NE(std::dynamic_pointer_cast<TLateService>(TQelGlobalContainer::Resolve<ILateService>(suffix)), nullptr);

  // A later registration under the same name replaces the earlier one.
  TQelGlobalContainer::RegisterType<ILateService, TLaterService>(suffix);
  TQelGlobalContainer::Build();
  EXPECT_NE(std::dynamic_pointer_cast<TLaterService>(TQelGlobalContainer::Resolve<ILateService>(suffix)), nullptr);
}

TEST(ServiceLocatorTest, AScopedRegistrationLeavesNothingBehind) {
  const std::string suffix = FreshSuffix();
  {
    TQelGlobalContainer::RegisterType<ILateService, TLateService>(suffix);
    TQelGlobalContainer::Build();
    // Declared after the first registration, yet its destructor runs at the closing brace, after
    // the second one was added. It therefore has to clear both the built entry and the pending
    // one.
    const testing::TScopedServiceRemoval removal(TQelGlobalContainer::ServiceName<ILateService>(suffix));
    EXPECT_NE(TQelGlobalContainer::Resolve<ILateService>(suffix), nullptr);
    // Registered but not yet built: gone as well.
    TQelGlobalContainer::RegisterType<ILateService, TLaterService>(suffix);
  }
  std::shared_ptr<ILateService> service;
  EXPECT_FALSE(TQelGlobalContainer::TryResolve(service, suffix));
  // A pending registration that had survived the removal would become resolvable here, so the
  // check is repeated after this Build.
  TQelGlobalContainer::Build();
  EXPECT_FALSE(TQelGlobalContainer::TryResolve(service, suffix));
}

TEST(ServiceLocatorTest, ConstructorArgumentsSelectTheWayOfMakingTheService) {
  // The listed types replace the default constructor: only the activator for a std::string and an
  // int is registered under this name.
  TQelGlobalContainer::RegisterType<IGreeter, TGreeter, std::string, int>("args:");
  TQelGlobalContainer::Build();

  EXPECT_EQ(TQelGlobalContainer::Resolve<IGreeter>("args:", std::string("a"), 2)->Greet(), "ax2");
  const std::string name = "b";
  // A const lvalue is deduced as a const reference, but the lookup key drops reference and const,
  // so it finds the same activator as the temporary above.
  EXPECT_EQ(TQelGlobalContainer::Resolve<IGreeter>("args:", name, 3)->Greet(), "bx3");
  // Explicit argument types convert what is passed.
  EXPECT_EQ((TQelGlobalContainer::Resolve<IGreeter, std::string, int>("args:", "c", 4)->Greet()), "cx4");

  try {
    // A lone int matches no activator, as the lookup compares the whole list of argument types.
    // The error names both the service and the types that were passed.
    TQelGlobalContainer::Resolve<IGreeter>("args:", 5);
    FAIL() << "no exception";
  } catch (const EResolveException& error) {
    EXPECT_THAT(error.Message(), HasSubstr("\"IGreeterargs:\""));
    EXPECT_THAT(error.Message(), HasSubstr("(int)"));
  }
  // Without a default constructor registered there is no way to make it bare.
  EXPECT_THROW(TQelGlobalContainer::Resolve<IGreeter>("args:"), EResolveException);
}

class IArchive : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string Path() const = 0;
};

class TArchive : public TInterfacedObject, public IArchive {
 public:
  // The check reads the member because the parameter has already been moved from. Throwing here
  // gives the tests a constructor error to follow through the container.
  explicit TArchive(std::string path) : fPath(std::move(path)) {
    if (fPath.empty()) throw EInvalidArgumentValue("pPath", fPath, "empty");
  }
  [[nodiscard]] std::string Path() const override { return fPath; }

 private:
  std::string fPath;
};

TEST(ServiceLocatorTest, FactoriesServeTheirParameterTypesAndTheirErrorsPassUnchanged) {
  int calls = 0;
  // TArchive has no default constructor, so RegisterType adds no activator of its own and the
  // factory is the only way under this name. Its const reference parameter is keyed as plain
  // std::string, which is what the resolution below passes.
  TQelGlobalContainer::RegisterType<IArchive, TArchive>().DelegateTo(
      [&calls](const std::string& path) -> std::shared_ptr<IArchive> {
        ++calls;
        return New<TArchive>(path + ".zip");
      });
  TQelGlobalContainer::RegisterType<IArchive, TArchive, std::string>("plain:");
  TQelGlobalContainer::Build();

  EXPECT_EQ(TQelGlobalContainer::Resolve<IArchive>("", std::string("/tmp/a"))->Path(), "/tmp/a.zip");
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(TQelGlobalContainer::Resolve<IArchive>("plain:", std::string()), EInvalidArgumentValue);
  std::shared_ptr<IArchive> archive;
  // TryResolve answers false only for a missing registration. Here the registration exists and its
  // constructor throws, so the exception passes through.
  EXPECT_THROW(TQelGlobalContainer::TryResolve(archive, "plain:", std::string()), EInvalidArgumentValue);
}

class ICounterService : public virtual IInterface {};
class TCounterService : public TInterfacedObject, public ICounterService {
 public:
  TCounterService() { ++Made; }
  // Counts constructions across the whole process, so a test compares it with a value taken
  // beforehand instead of expecting an absolute number.
  static inline std::atomic<int> Made{0};
};

TEST(ServiceLocatorTest, SingletonIsSharedUntilReleased) {
  TQelGlobalContainer::RegisterType<ICounterService, TCounterService>().AsSingleton();
  TQelGlobalContainer::Build();
  const int madeBefore = TCounterService::Made;

  std::set<ICounterService*> seen;
  std::mutex seenLock;
  testing::RunConcurrently(8, [&](int) {
    const auto service = TQelGlobalContainer::Resolve<ICounterService>();
    // Taken after the resolution, so that this mutex protects only the set and does not put the
    // concurrent resolutions in sequence.
    const std::lock_guard lock(seenLock);
    seen.insert(service.get());
  });
  // Both checks are needed: one address shows that the callers shared an object, and the count
  // shows that no surplus instance was made and thrown away.
  EXPECT_EQ(seen.size(), 1U);
  EXPECT_EQ(TCounterService::Made, madeBefore + 1);

  const auto first = TQelGlobalContainer::Resolve<ICounterService>();
  TQelGlobalContainer::ReleaseSingletonObject(New<TCounterService>());  // not the container's: ignored
  EXPECT_EQ(TQelGlobalContainer::Resolve<ICounterService>(), first);

  // The local pointer still owns the old object after the release, so the new singleton cannot be
  // given the same address and the inequality below is meaningful.
  TQelGlobalContainer::ReleaseSingletonObject(first);
  const auto second = TQelGlobalContainer::Resolve<ICounterService>();
  EXPECT_NE(second, first);
  EXPECT_EQ(TQelGlobalContainer::Resolve<ICounterService>(), second);
}

class ISelfDependent : public virtual IInterface {};
class TSelfDependent : public TInterfacedObject, public ISelfDependent {};

TEST(ServiceLocatorTest, SingletonThatResolvesItselfWhileMadeRaisesInsteadOfHanging) {
  // Switches the factory between resolving its own service and simply making it, so one
  // registration covers both the failure and the recovery.
  bool resolveItself = true;
  TQelGlobalContainer::RegisterType<ISelfDependent, TSelfDependent>()
      .AsSingleton()
      .DelegateTo([&resolveItself]() -> std::shared_ptr<ISelfDependent> {
        if (resolveItself) (void)TQelGlobalContainer::Resolve<ISelfDependent>();
        return New<TSelfDependent>();
      });
  TQelGlobalContainer::Build();

  try {
    // The outer call records its thread as the maker and runs the factory. The nested call finds
    // that same thread recorded and throws before it tries to take the instance lock, and the
    // exception travels back out through the factory.
    TQelGlobalContainer::Resolve<ISelfDependent>();
    FAIL() << "no exception";
  } catch (const EResolveException& error) {
    EXPECT_THAT(error.Message(), HasSubstr("\"ISelfDependent\" depends on itself"));
  }
  // The failed making leaves nothing behind.
  resolveItself = false;
  // Works because the failed attempt stored no instance and its scope object cleared the recorded
  // thread while the exception unwound.
  const auto made = TQelGlobalContainer::Resolve<ISelfDependent>();
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(TQelGlobalContainer::Resolve<ISelfDependent>(), made);
}

}  // namespace

// Same short name as the interface above, another namespace.
namespace other {
class IGreeter : public virtual IInterface {};
class TGreeter : public TInterfacedObject, public IGreeter {};
}  // namespace other

namespace {
// Both interfaces yield the service name "IGreeterother:", so the lookup succeeds for either. The
// registration is typed for other::IGreeter, so the dynamic_cast in the facade fails for the outer
// IGreeter and is reported as EResolveException.
TEST(ServiceLocatorTest, SameNameOfAnotherTypeRaisesInsteadOfMisbehaving) {
  TQelGlobalContainer::RegisterType<other::IGreeter, other::TGreeter>("other:");
  TQelGlobalContainer::Build();
  EXPECT_NO_THROW(TQelGlobalContainer::Resolve<other::IGreeter>("other:"));
  EXPECT_THROW(TQelGlobalContainer::Resolve<IGreeter>("other:"), EResolveException);
}
}  // namespace

}  // namespace qel
