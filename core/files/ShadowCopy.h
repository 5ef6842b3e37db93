#pragma once
// Volume shadow copies (snapshots): the snapshots of a volume, their
// providers and the registry of provider classes. Linux file systems have no
// counterpart that the program reads; no provider class is registered, so
// every request for a provider ends with EOSError "Unknown error while
// creating provider.", as on a system without a snapshot service. The
// registry is the point where a provider (btrfs or LVM snapshots, Samba's
// @GMT- folders) can be added.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/Core.h"
#include "core/text/DateTimeConvert.h"

namespace qel {

class IShadowCopy : public virtual IInterface {
 public:
  // The volume root (mount point) the snapshot belongs to.
  [[nodiscard]] virtual std::string GetDriveLetter() const = 0;
  [[nodiscard]] virtual TDateTime GetDateTime() const = 0;
  [[nodiscard]] virtual std::string GetPath() const = 0;
};

class IShadowCopyProvider : public virtual IInterface {
 public:
  // The shadow copies that hold the path or file.
  [[nodiscard]] virtual std::vector<std::shared_ptr<IShadowCopy>> GetShadowCopies(std::string_view path) = 0;
};

class TShadowCopy : public TInterfacedObject, public virtual IShadowCopy {
 public:
  TShadowCopy(std::string driveLetter, TDateTime dateTime, std::string path)
      : fDriveLetter(std::move(driveLetter)), fDate(dateTime), fPath(std::move(path)) {}
  [[nodiscard]] std::string GetDriveLetter() const override { return fDriveLetter; }
  [[nodiscard]] TDateTime GetDateTime() const override { return fDate; }
  [[nodiscard]] std::string GetPath() const override { return fPath; }

 private:
  std::string fDriveLetter;
  TDateTime fDate;
  std::string fPath;
};

class TCustomShadowCopyProvider : public TInterfacedObject, public virtual IShadowCopyProvider {
 public:
  // All shadow copies of the system, each with the snapshot's root as path.
  [[nodiscard]] virtual std::vector<std::shared_ptr<IShadowCopy>> GetAllShadowCopies() = 0;
  // Those of GetAllShadowCopies whose volume holds the path, each with the
  // path's part below its volume root added to the snapshot's root.
  [[nodiscard]] std::vector<std::shared_ptr<IShadowCopy>> GetShadowCopies(std::string_view path) override;

  // Whether the shadow copies of the path's volume include the snapshot
  // root. Raises what CreateShadowCopyProvider raises.
  [[nodiscard]] static bool ContainsShadowCopy(std::string_view shadowCopyRoot, std::string_view path);
};

// A provider class: its name, which interfaces it implements, and its
// TryCreateInstance (the class's factory function: true and the provider,
// or false and why not).
struct TShadowCopyProviderClass {
  std::string ClassName;
  std::function<bool(std::type_index)> Implements;
  std::function<bool(std::string_view path, std::shared_ptr<IShadowCopyProvider>& provider, std::string& reason)>
      TryCreateInstance;
};

class TShadowCopyProviderFactory {
 public:
  struct TProviderClassPriorityPair {
    TShadowCopyProviderClass ShadowCopyProviderClass;
    int Priority = 0;
  };

  TShadowCopyProviderFactory() = delete;

  // Before the first pair of lower priority; equal priorities keep their order.
  static void RegisterClass(TShadowCopyProviderClass providerClass, int priority);
  // The first registered class that implements the interface and accepts
  // the path; raises EOSError (code 0) with the last reason otherwise.
  [[nodiscard]] static std::shared_ptr<IShadowCopyProvider> CreateShadowCopyProvider(
      std::string_view path, std::type_index interfaceType = typeid(IShadowCopyProvider));
  [[nodiscard]] static bool TryGetShadowCopyProvider(std::string_view path, std::type_index interfaceType,
                                                     std::shared_ptr<IShadowCopyProvider>& provider,
                                                     std::string& failureReason);
  // The registered pairs in order (tests).
  [[nodiscard]] static std::vector<TProviderClassPriorityPair> RegisteredClasses();
  // Empties the registry (tests).
  static void ClearRegistry();
};

}  // namespace qel
