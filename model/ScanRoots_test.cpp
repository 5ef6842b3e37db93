#include "model/ScanRoots.h"

#include <gtest/gtest.h>

#include <map>

#include "core/Object.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

// Roots found only by their exact path.
class TPathTableRoots final : public TInterfacedObject, public virtual IScanRoots {
 public:
  std::map<std::string, std::shared_ptr<IHierarchicalRoot>> byPath;

  [[nodiscard]] std::shared_ptr<IEnumerator<std::shared_ptr<IHierarchicalRoot>>> GetEnumerator() override {
    return nullptr;
  }
  void Remove(const std::shared_ptr<IHierarchicalRoot>&) override {}
  std::shared_ptr<IHierarchicalRoot> CreateRootIfNotExists(const std::string&, bool) override { return nullptr; }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRootForPath(const std::string& pPath) override {
    const auto found = byPath.find(pPath);
    return found == byPath.end() ? nullptr : found->second;
  }
  [[nodiscard]] int GetCount() const override { return static_cast<int>(byPath.size()); }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> First() const override { return nullptr; }
};

TEST(ScanRootsTest, RootsWithPathListTheExistingRootsFromThePathUpToTheTop) {
  struct Case {
    std::string path;
    std::vector<std::string> rootPaths;  // of the collection
    std::vector<std::string> expected;   // innermost first
  };
  for (const Case& c : {Case{"/a/b", {"/", "/a", "/a/b"}, {"/a/b", "/a", "/"}},
                        Case{"/a/b/c", {"/a"}, {"/a"}},
                        Case{"/x", {"/a"}, {}},
                        Case{"https://host/a/b", {"https://host/a", "https://host/"}, {"https://host/a", "https://host/"}}}) {
    SCOPED_TRACE(c.path);
    TPathTableRoots roots;
    for (const auto& rootPath : c.rootPaths) roots.byPath[rootPath] = testing::TFakeResultRoot::Create(rootPath);
    std::vector<std::string> found;
    for (const auto& root : GetRootsWithPath(roots, c.path)) found.push_back(root->GetPath());
    EXPECT_EQ(found, c.expected);
  }
}

}  // namespace
}  // namespace qel
