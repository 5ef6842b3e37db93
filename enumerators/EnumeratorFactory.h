#pragma once
// The enumerator factory: turns a path or address into the enumerator that
// reads it. Enumerator classes are registered once at start-up; CreateForPath
// asks them in list order and the first that returns an enumerator wins. A
// trailing wildcard mask other than "*" becomes a file filter around it.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Exceptions.h"
#include "core/Object.h"
#include "model/HierarchicalEnumerator.h"

namespace qel {

// An enumerator class as the factory knows it: its name, its protocol
// prefix and its factory method, which receives the path without its
// wildcard part and returns nothing for a path the class does not handle.
struct THierarchicalEnumeratorClass {
  using TProtocolPrefixFunction = std::function<std::string()>;
  using TFactoryMethod = std::function<std::shared_ptr<IHierarchicalEnumerator>(
      const std::string& path, const THierarchicalEnumeratorOptions& options)>;

  std::string ClassName;
  TProtocolPrefixFunction ProtocolPrefix;
  TFactoryMethod CreateForPath;

  // The class T through its static functions ProtocolPrefix() and
  // CreateForPath(path, options); a class without one of them raises
  // ENotImplemented naming the class when it is asked.
  template <class T>
  [[nodiscard]] static THierarchicalEnumeratorClass Of();
};

class THierarchicalEnumeratorFactory {
 public:
  THierarchicalEnumeratorFactory() = delete;

  // High priority inserts the class at the front, else it is appended. For
  // start-up only: the list is read without a lock afterwards.
  static void RegisterEnumerator(THierarchicalEnumeratorClass enumeratorClass, bool priorityHigh);
  template <class T>
  static void RegisterEnumerator(bool priorityHigh) {
    RegisterEnumerator(THierarchicalEnumeratorClass::Of<T>(), priorityHigh);
  }
  // Inserts the class right behind the first class named predecessorName, or
  // at the front when there is none: for a class registered after the list
  // was built that is to be asked before the classes registered earlier
  // except those few. For start-up only, as above.
  static void RegisterEnumeratorAfter(THierarchicalEnumeratorClass enumeratorClass, std::string_view predecessorName);
  // The classes in the order CreateForPath asks them.
  [[nodiscard]] static const std::vector<THierarchicalEnumeratorClass>& GetRegisteredEnumerators();
  // Puts another list in place and returns the one there was: tests run the
  // factory over classes of their own and put the program's back.
  static std::vector<THierarchicalEnumeratorClass> ExchangeRegisteredEnumerators(
      std::vector<THierarchicalEnumeratorClass> enumeratorClasses);

  // The enumerator of the path. An empty path raises EInvalidArgumentValue;
  // a path that no class takes, or a URL whose wildcard part cannot be split
  // off, ENotSupportedException. With handleWildcards a trailing mask other
  // than "*" (/data/*.txt) filters the items of the folder's enumerator.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& path, const THierarchicalEnumeratorOptions& options, bool handleWildcards);

  // The protocol prefix of every class in list order, each text once.
  [[nodiscard]] static std::vector<std::string> GetKnownEnumeratorsProtocols();
  static void GetKnownEnumeratorsProtocols(std::vector<std::string>& protocols);

  // Splits a path into the part that the classes receive and the wildcard
  // part: an IPv4 address with wildcards in its last number (\\192.168.0.*),
  // the network folder as typed (\\*) and Google Drive addresses stay whole;
  // shell addresses (shell:Downloads/*.txt) split as paths do. A local path
  // that exists stays whole although its names hold "*" or "?".
  [[nodiscard]] static std::string SplitWildcards(const std::string& path, std::string& wildcardPart);
};

// An IPv4 address with wildcards in its last number (192.168.0.*, 10.0.0.1?),
// surrounding backslashes ignored; no other wildcard forms.
[[nodiscard]] bool IsIpV4WildcardAddress(std::string_view path);

// One class of the program's registration table.
struct TEnumeratorRegistration {
  THierarchicalEnumeratorClass EnumeratorClass;
  bool PriorityHigh = false;
};

// Registers the classes in the table's order. Registration happens here, in
// one function that the program's start calls, because the order matters and
// the order in which C++ files initialise is not defined.
void RegisterEnumerators(std::span<const TEnumeratorRegistration> registrations);
// The program's own enumerator classes, registered once; later calls do nothing.
void RegisterProgramEnumerators();

template <class T>
THierarchicalEnumeratorClass THierarchicalEnumeratorClass::Of() {
  THierarchicalEnumeratorClass result;
  result.ClassName = ShortTypeName(typeid(T));
  if constexpr (requires { T::ProtocolPrefix(); }) {
    result.ProtocolPrefix = [] { return std::string(T::ProtocolPrefix()); };
  } else {
    result.ProtocolPrefix = [name = result.ClassName]() -> std::string {
      throw sys::ENotImplemented(
          "Base Enumerator implementation has no protocol specific prefix. Please override class function "
          "ProtocolPrefix in class " +
          name);
    };
  }
  if constexpr (requires(const std::string& path, const THierarchicalEnumeratorOptions& options) {
                  T::CreateForPath(path, options);
                }) {
    result.CreateForPath = [](const std::string& path, const THierarchicalEnumeratorOptions& options) {
      return std::shared_ptr<IHierarchicalEnumerator>(T::CreateForPath(path, options));
    };
  } else {
    result.CreateForPath = [name = result.ClassName](const std::string&, const THierarchicalEnumeratorOptions&)
        -> std::shared_ptr<IHierarchicalEnumerator> {
      throw sys::ENotImplemented(name + " does not have an implementation for the factory method CreateForPath().");
    };
  }
  return result;
}

}  // namespace qel
