#pragma once
// Process-wide reference counts per resource name (a document file that
// several exports append to), so that the last user of a shared resource
// knows when to close it. While references are being added, readers and
// releasers wait until the adding side ends its update.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qel {

class TGlobalResourceReferences {
 public:
  // The one instance of the process, made on first use.
  [[nodiscard]] static TGlobalResourceReferences& Instance();

  TGlobalResourceReferences(const TGlobalResourceReferences&) = delete;
  TGlobalResourceReferences& operator=(const TGlobalResourceReferences&) = delete;

  // Counts names exactly (case-sensitive); a name never added counts 0.
  void AddReference(const std::string& pName);
  // Wait while an update is open.
  void ReleaseReference(const std::string& pName);
  [[nodiscard]] std::int32_t GetReferenceCount(const std::string& pName);
  // Ends the update that AddReference opened.
  void EndUpdate();

 private:
  TGlobalResourceReferences() = default;
  void WaitForUpdate(std::unique_lock<std::mutex>& pLock);

  std::mutex fLock;
  std::condition_variable fUpdateEnded;
  std::unordered_map<std::string, std::int32_t> fCounts;
  bool fBusy = false;
};

// Adds references and ends the update on every way out, so that a failure
// between the two never leaves the readers waiting.
class TResourceReferenceUpdate {
 public:
  TResourceReferenceUpdate() = default;
  ~TResourceReferenceUpdate() { TGlobalResourceReferences::Instance().EndUpdate(); }
  TResourceReferenceUpdate(const TResourceReferenceUpdate&) = delete;
  TResourceReferenceUpdate& operator=(const TResourceReferenceUpdate&) = delete;

  void AddReference(const std::string& pName) { TGlobalResourceReferences::Instance().AddReference(pName); }
};

}  // namespace qel
