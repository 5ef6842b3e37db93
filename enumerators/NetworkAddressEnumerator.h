#pragma once
// The addresses of a class-C subnet given as a pattern of its last number
// (192.168.1.*, 10.0.0.1?): each address from .2 to .254 that matches, in
// ascending order, as a computer whose children are its shares. Nothing is
// contacted while the addresses are generated, but every share list waits
// for an answer from its address, hence IHighLatency.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Interfaces.h"
#include "enumerators/HierarchicalEnumeratorBase.h"

namespace qel {

class TIpV4ClassCNetEnumerator : public TBaseHierarchicalEnumerator, public virtual IHighLatency {
 public:
  // network: "a.b.c." followed by the pattern of the last number.
  explicit TIpV4ClassCNetEnumerator(const std::string& network,
                                    THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty());

  [[nodiscard]] static std::string ProtocolPrefix() { return "file:"; }
  // Surrounding backslashes (and an smb:// prefix) removed, an enumerator
  // when the rest is an IPv4 address with "*" or "?" in its last number; nil otherwise.
  [[nodiscard]] static std::shared_ptr<TIpV4ClassCNetEnumerator> CreateForPath(
      const std::string& path, const THierarchicalEnumeratorOptions& options);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  // smb:// followed by the prefix and the pattern.
  [[nodiscard]] std::string GetEnumeratedPath() const override;
  // The next matching address; after the last one the enumerator starts over.
  bool Next() override;
  void Reset(THierarchicalEnumeratorFlags flags) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;
  // a.b.c.N
  [[nodiscard]] std::string GetObjectName() const override;
  // smb://a.b.c.N
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;

 private:
  std::string fNetworkPrefix;
  std::string fLastPart;
  std::uint32_t fCounter = 1;
};

}  // namespace qel
