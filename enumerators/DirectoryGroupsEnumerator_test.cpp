/*
 * Checks the group enumerators against a scripted directory, and the parsing of directory paths on
 * its own. The fixture installs a fixed machine domain, and most tests then install a directory
 * whose answers are keyed by filter and attribute. A wrongly built filter therefore finds no rows
 * and raises a directory error, which a quiet enumerator shows as an empty list. Network and
 * directory search are installed globally, so TearDown takes both out again.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/security/Network.h"
#include "core/security/SecurityErrors.h"
#include "enumerators/DirectoryGroupsEnumerator.h"
#include "enumerators/DirectoryGroupsSearch.h"
#include "enumerators/DirectoryGroupsTesting.h"

namespace qel {
namespace {

// Answers each filter with its rows and counts the searches; an unknown filter
// is a directory error.
class TScriptedDirectory final : public TInterfacedObject, public virtual IDirectorySearch {
 public:
  explicit TScriptedDirectory(std::map<std::string, std::vector<std::vector<std::string>>> rows)
      : fRows(std::move(rows)) {}
  std::vector<std::vector<std::string>> Search(std::string_view basePath, std::string_view filter,
                                               const std::vector<std::string>& attributes) override {
    // Counted before the lookup, so a search that ends in an error counts too.
    ++Searches;
    LastBasePath = basePath;
    // The filter, a space and the first attribute, as in kGroupFilterOfStaff. The attribute keeps
    // a user's memberof and primaryGroupID searches apart, since both use the same filter. The
    // attribute list must not be empty.
    const std::string key = std::string(filter) + " " + attributes.front();
    const auto found = fRows.find(key);
    if (found == fRows.end()) throw EADSISearchException("no such object: " + key);
    return found->second;
  }
  int Searches = 0;
  std::string LastBasePath;

 private:
  std::map<std::string, std::vector<std::vector<std::string>>> fRows;
};

class DirectoryGroups : public ::testing::Test {
 protected:
  void SetUp() override { TNetwork::Install(New<testing::TFixedDomainNetwork>("corp.test")); }
  void TearDown() override {
    TNetwork::Install(nullptr);
    TDirectorySearch::Install(nullptr);
  }
  std::shared_ptr<TScriptedDirectory> UseDirectory(std::map<std::string, std::vector<std::vector<std::string>>> rows) {
    auto directory = New<TScriptedDirectory>(std::move(rows));
    TDirectorySearch::Install(directory);
    return directory;
  }
  // Reads from the current position to the end, so an enumerator that has already been walked
  // gives nothing until it is reset.
  static std::vector<std::string> Names(IUserGroupsEnumerator& groups) {
    std::vector<std::string> names;
    while (groups.Next()) names.push_back(groups.CurrentName());
    return names;
  }
};

const std::string kGroupFilterOfStaff = "(&(objectClass=group)(sAMAccountName=Staff)) memberof";

TEST_F(DirectoryGroups, MemberOfLinesGiveSortedCommonNamesOnce) {
  UseDirectory({{kGroupFilterOfStaff,
                 {{"memberof=CN=zeta,OU=Groups,DC=corp,DC=test", "memberOf=cn=Alpha,OU=Groups,DC=corp,DC=test",
                   "memberof=CN=ALPHA,OU=Other,DC=corp,DC=test", "memberof=CN=  ,OU=Groups", "memberof=OU=NoName",
                   "memberof=CN=Beta"},
                  {"memberof=CN=alpha,OU=Third"}}}});
  const auto groups = New<TADGroupGroupsEnumerator>("Staff", "");
  // Seven lines leave three names: "ALPHA" and the second row's "alpha" repeat "Alpha", the blank
  // name is empty once trimmed and cut at the comma, and "OU=NoName" has no common name. "Beta"
  // shows that a name may end with the line.
  EXPECT_EQ(Names(*groups), (std::vector<std::string>{"Alpha", "Beta", "zeta"}));
  EXPECT_EQ(groups->GetEnumeratedPath(), "LDAP://corp.test");
  EXPECT_EQ(groups->GetAttributes().Bits(), 0x10u);
}

TEST_F(DirectoryGroups, ResetRewindsWithoutAskingAgainAndChildrenAreTheGroupsOfTheGroup) {
  const auto directory = UseDirectory({
      {kGroupFilterOfStaff, {{"memberof=CN=Everyone,DC=corp"}}},
      {"(&(objectClass=group)(sAMAccountName=Everyone)) memberof", {{"memberof=CN=World,DC=corp"}}},
  });
  // The domain differs from the machine's corp.test, so the base paths below prove that the given
  // one is used and handed on to the children.
  const auto groups = New<TADGroupGroupsEnumerator>("Staff", "other.test");
  ASSERT_TRUE(groups->Next());
  EXPECT_EQ(groups->GetFullPath(), "Everyone");
  EXPECT_FALSE(groups->Next());
  groups->Reset({});
  ASSERT_TRUE(groups->Next());
  // Checked before the children are walked, because each child enumerator makes a search of its
  // own.
  EXPECT_EQ(directory->Searches, 1);
  EXPECT_EQ(directory->LastBasePath, "LDAP://other.test");
  const auto children = groups->CurrentChildren();
  EXPECT_EQ(Names(*children), std::vector<std::string>{"World"});
  EXPECT_EQ(directory->LastBasePath, "LDAP://other.test");
  const auto child = groups->GetChildHierarchicalEnumerator();
  ASSERT_TRUE(child->Next());
  EXPECT_EQ(child->GetObjectName(), "World");
}

TEST_F(DirectoryGroups, NamesAreEscapedSoThatTheyMatchOnlyThemselves) {
  const auto directory = UseDirectory({
      {"(&(objectClass=group)(sAMAccountName=Ops\\2a)) memberof", {{"memberof=CN=Night Shift,DC=corp"}}},
      {"(&(objectClass=group)(sAMAccountName=R&D \\28Lab\\29 \\5c 1)) memberof", {{"memberof=CN=Research"}}},
  });
  // The star must arrive as \2a, or the key would not be found and the list would be empty. In the
  // next case the parentheses and the backslash become \28, \29 and \5c, while "&" stays as it is.
  EXPECT_EQ(Names(*New<TADGroupGroupsEnumerator>("Ops*", "")), std::vector<std::string>{"Night Shift"});
  EXPECT_EQ(Names(*New<TADGroupGroupsEnumerator>("R&D (Lab) \\ 1", "")), std::vector<std::string>{"Research"});
}

TEST_F(DirectoryGroups, OutsideADomainNothingIsAsked) {
  TNetwork::Install(New<testing::TFixedDomainNetwork>(""));
  const auto directory = UseDirectory({});
  const auto user = New<TADUserGroupsEnumerator>("alice", "corp.test");
  // With raising on and no scripted rows, a search would throw, so a plain false already shows
  // that none was made. The corp.test argument changes nothing: the machine's own domain decides.
  user->SetRaiseADSIException(true);
  EXPECT_FALSE(user->Next());
  EXPECT_FALSE(New<TADGroupGroupsEnumerator>("Staff", "corp.test")->Next());
  EXPECT_EQ(directory->Searches, 0);
}

TEST_F(DirectoryGroups, DirectoryErrorsLeaveTheListEmptyUnlessAskedToRaise) {
  UseDirectory({});
  const auto quiet = New<TADGroupGroupsEnumerator>("Staff", "");
  EXPECT_FALSE(quiet->Next());
  // The failed search left an empty list behind, so the second call gives false as well.
  EXPECT_FALSE(quiet->Next());
  const auto raising = New<TADGroupGroupsEnumerator>("Staff", "");
  raising->SetRaiseADSIException(true);
  EXPECT_THROW((void)raising->Next(), EADSISearchException);
}

TEST_F(DirectoryGroups, AFailingPrimaryGroupSearchReachesTheCaller) {
  UseDirectory({{"(&(objectClass=user)(sAMAccountName=alice)) memberof", {{"memberof=CN=Staff"}}}});
  // Only the memberof search has an answer; the one for primaryGroupID throws. It runs while a row
  // is being processed, after the guarded first search, so the error arrives although raising is
  // off.
  EXPECT_THROW((void)New<TADUserGroupsEnumerator>("alice", "")->Next(), EADSISearchException);
}

TEST(DirectoryPath, NamesTheServerAndTheSubtree) {
  struct TCase {
    std::string Path;
    std::string Server;
    std::string BaseDn;
  };
  // The base name comes from the server part without its port, unless text follows the slash; a
  // slash at the very end counts as no base name.
  const TCase cases[] = {
      {"LDAP://corp.example.com", "ldap://corp.example.com", "DC=corp,DC=example,DC=com"},
      {"ldap://corp.example.com/", "ldap://corp.example.com", "DC=corp,DC=example,DC=com"},
      {"LDAP://dc1.corp:3389", "ldap://dc1.corp:3389", "DC=dc1,DC=corp"},
      {"LDAP://dc1:389/OU=Staff,DC=corp", "ldap://dc1:389", "OU=Staff,DC=corp"},
  };
  for (const auto& test : cases) {
    const TDirectoryLocation location = ParseDirectoryPath(test.Path);
    EXPECT_EQ(location.ServerUri, test.Server) << test.Path;
    EXPECT_EQ(location.BaseDn, test.BaseDn) << test.Path;
  }
  // In turn: no prefix, nothing after it, an empty server before the slash, another scheme, and a
  // bare domain.
  for (const char* wrong : {"", "LDAP://", "LDAP:///DC=corp", "GC://corp.test", "corp.test"})
    EXPECT_THROW((void)ParseDirectoryPath(wrong), EADSISearchException) << wrong;
}

}  // namespace
}  // namespace qel
