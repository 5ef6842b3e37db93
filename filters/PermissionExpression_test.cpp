/*
 * Tests the permission filter from its rights mask through matching on real files to its texts,
 * equality and storage. The matching tests create files with chosen modes in a temporary folder,
 * run expressions on fake items that point at them and compare the match value, and often the
 * reason text too. Group membership comes from two fakes: one replaces the Unix group lookup of
 * the security provider, the other is plugged into TUserGroupsEnumerator as its factory, so
 * invented accounts can belong to real groups. The factory and the caches of TUser outlive a
 * single expression, so the fixture resets them around each of its tests.
 */
#include "filters/PermissionExpression.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/security/Network.h"
#include "core/security/SecurityTesting.h"
#include "core/security/User.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/ExpressionTesting.h"
#include "filters/FilterTesting.h"
#include "filters/MatchResult.h"
#include "filters/MultiExpression.h"
#include "platform/FileSystem.h"
#include "platform/SecurityAccounts.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TFakeFilterItem;
constexpr auto kPermissionAllowed = TAccessElementType::aetAccessAllowed;
constexpr auto kPermissionDenied = TAccessElementType::aetAccessDenied;
constexpr auto kPermissionNoEffective = TAccessElementType::aetNoEffectiveAccess;
// The top bits of a setting are requests, not bits of an entry's mask: RequiredRights turns bit 31
// into 0x1 and bit 30 into 0x2. The unsigned literal matters, because shifting a signed 1 into bit
// 31 does not give a positive int.
constexpr TAccessRights kPermissionRead = 1u << 31;
constexpr TAccessRights kPermissionWrite = 1u << 30;

// The defaults leave group entries out and take own and inherited entries alike, so a case spells
// out just what it changes. Mind the order of arguments: rights come before inheritance here,
// while TPermissionSetting::Create takes inheritance first.
std::shared_ptr<TPermissionExpression> PermissionExpr(const std::string& user, TAccessRights rights,
                                                      TAccessElementTypes types, bool includeGroups = false,
                                                      TAclInheritance inheritance = TAclInheritance::aiAll) {
  return New<TPermissionExpression>(TPermissionSetting::Create(user, inheritance, rights), types, includeGroups);
}

// The real security provider, except that the Unix groups of accounts come
// from a table; counts how often it was asked for them.
class TGroupTableProvider final : public platform::TSecurityProvider {
 public:
  explicit TGroupTableProvider(std::map<std::string, std::vector<std::string>> groups) : fGroups(std::move(groups)) {}
  // An account that is not in the table gets an empty list, not an error, and the question is
  // counted all the same. Whatever else the filter asks of the provider goes to the inherited
  // implementation, so the entries tested are those of real files.
  std::vector<std::string> UserGroupNames(std::string_view accountName) const override {
    ++fQueries;
    const auto found = fGroups.find(std::string(accountName));
    return found == fGroups.end() ? std::vector<std::string>() : found->second;
  }
  [[nodiscard]] int Queries() const { return fQueries.load(); }

 private:
  std::map<std::string, std::vector<std::string>> fGroups;
  // Mutable because the lookup is const, and atomic because several threads may reach it at once;
  // with a plain int, lost increments could hide a repeated lookup.
  mutable std::atomic<int> fQueries{0};
};

// Directory groups given as a map from a group ("" for the account) to the
// groups it belongs to.
class TDirectoryGroupTable final : public TInterfacedObject, public virtual IUserGroupsEnumerator {
 public:
  // The enumerator stands before the first group of pOf's list, as fIndex starts at -1, so Next
  // has to be called before the Current methods.
  TDirectoryGroupTable(std::shared_ptr<const std::map<std::string, std::vector<std::string>>> table, std::string of)
      : fTable(std::move(table)), fOf(std::move(of)) {}
  // A name without a key in the table has no groups, so the first call returns false and the index
  // stays at -1. With one group listed, the first call moves to 0 and returns true, the second
  // moves to 1 and returns false.
  bool Next() override {
    const auto found = fTable->find(fOf);
    return found != fTable->end() && ++fIndex < static_cast<int>(found->second.size());
  }
  // Valid after a Next that returned true. Before that the index of -1 becomes a huge size_t, and
  // at() throws std::out_of_range.
  std::string CurrentName() const override { return fTable->at(fOf).at(static_cast<std::size_t>(fIndex)); }
  // Each group claims to have parents, so a caller that descends into containers asks for children
  // everywhere; the walk ends at names that have no key. A cycle in the table would give children
  // without end, because nothing here remembers visited groups.
  bool CurrentIsContainer() const override { return true; }
  // The child shares ownership of the table, so it stays usable after its parent enumerator is
  // gone.
  std::shared_ptr<IUserGroupsEnumerator> CurrentChildren() override {
    return New<TDirectoryGroupTable>(fTable, CurrentName());
  }

 private:
  std::shared_ptr<const std::map<std::string, std::vector<std::string>>> fTable;
  std::string fOf;
  int fIndex = -1;
};

class PermissionExpression : public ::testing::Test {
 protected:
  // Several tests use the same account name with different groups, so groups cached by an earlier
  // test would give wrong answers here.
  void SetUp() override { TUser::ReleaseCaches(); }
  // Runs after a skip or a failed assertion in the test body too. The factory goes first, so that
  // nothing can fill the caches from a test's table once they have been released.
  void TearDown() override {
    TUserGroupsEnumerator::SetFactory(nullptr);
    TUser::ReleaseCaches();
  }

  // The data is written before the mode is set, so modes such as 0000 or 0400 do not get in the
  // way of writing. The explicit chmod gives exactly the mode asked for, as the umask does not
  // apply to it.
  std::string MakeFile(const std::string& name, mode_t mode) const {
    const std::string path = fFolder.WriteFile(name, "data");
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }

  // New files belong to the effective user, hence geteuid and not getuid. The account must have a
  // name, since the result is dereferenced at once.
  static std::string CurrentUser() { return *platform::UserNameOf(static_cast<std::uint32_t>(::geteuid())); }

  testing::TTemporaryFolder fFolder;
};

TEST(PermissionRights, SettingBitsBecomeTheMaskAnEntryMustGrant) {
  struct TCase {
    TAccessRights setting;
    TAccessRights required;
  };
  // The top four bits have to vanish from the result: bits 31 and 30 together give 0x3, not
  // 0xC0000003. A setting of 0 requires nothing.
  const TCase cases[] = {
      {0, 0},
      {kPermissionRead | kPermissionWrite, 0x1 | 0x2},  // read data and write data
      {1u << 29, 0x20},                                 // execute
      {1u << 28, 0x80000},                              // change the owner
      {(1u << 0) | (1u << 16), 0x10001},                // other bits ask for themselves
      {kPermissionRead | (1u << 0), 0x1},               // read data asked twice
  };
  // Masks are printed in hex on failure, in the form the table uses for the required rights.
  for (const TCase& test : cases)
    EXPECT_EQ(TPermissionExpression::RequiredRights(test.setting), test.required) << std::hex << test.setting;
}

TEST_F(PermissionExpression, EntriesOfTheAccountEveryoneAndTheRightsDecide) {
  const std::string user = CurrentUser();
  const std::string ownerReadsWrites = MakeFile("rw.txt", 0600);
  const std::string ownerReads = MakeFile("r.txt", 0400);
  // In 0604 the owner reads and writes, the group gets nothing and others read, so an account with
  // no entry of its own is let in through everyone.
  const std::string everyoneReads = MakeFile("world.txt", 0604);
  const std::string allowed = "Access allowed | ";

  struct TCase {
    const char* what;
    std::shared_ptr<TPermissionExpression> expression;
    std::string path;
    TMatchResultValue value;
    std::string reason;  // for a match
  };
  // All the requested rights must be granted: read and write need 0x3, and mode 0400 gives the
  // owner just 0x1, so there is no match. The entries of these files are their own, so asking for
  // inherited ones finds none. Asking for more than one access type changes the heading to
  // "Permission set". Rights are named from the lowest bit up, which puts Write (bit 30) before
  // Read (bit 31).
  const TCase cases[] = {
      {"owner holds both rights", PermissionExpr(user, kPermissionRead | kPermissionWrite, {kPermissionAllowed}),
       ownerReadsWrites, TMatchResultValue::Match, allowed + user + ": [Write, Read]"},
      {"owner lacks write", PermissionExpr(user, kPermissionRead | kPermissionWrite, {kPermissionAllowed}), ownerReads,
       TMatchResultValue::NoMatch, ""},
      {"no entry denies anything", PermissionExpr(user, kPermissionRead, {kPermissionDenied}), ownerReadsWrites,
       TMatchResultValue::NoMatch, ""},
      {"allowed or denied", PermissionExpr(user, kPermissionRead, {kPermissionAllowed, kPermissionDenied}), ownerReads,
       TMatchResultValue::Match, "Permission set | " + user + ": [Read]"},
      {"entries are not inherited",
       PermissionExpr(user, kPermissionRead, {kPermissionAllowed}, false, TAclInheritance::aiInheritedOnly), ownerReads,
       TMatchResultValue::NoMatch, ""},
      {"own entries only",
       PermissionExpr(user, kPermissionRead, {kPermissionAllowed}, false, TAclInheritance::aiNonInheritedOnly),
       ownerReads, TMatchResultValue::Match, allowed + user + ": [Read] (Own only)"},
      {"anyone's entry", PermissionExpr("Anyone", kPermissionRead, {kPermissionAllowed}), ownerReads,
       TMatchResultValue::Match, allowed + "Anyone: [Read]"},
      {"a stranger through everyone", PermissionExpr("tolvane-stranger", kPermissionRead, {kPermissionAllowed}),
       everyoneReads, TMatchResultValue::Match, allowed + "tolvane-stranger: [Read]"},
      {"a stranger without everyone", PermissionExpr("tolvane-stranger", kPermissionRead, {kPermissionAllowed}),
       ownerReads, TMatchResultValue::NoMatch, ""},
      {"no allowing entry", PermissionExpr("tolvane-stranger", kPermissionRead, {kPermissionNoEffective}), ownerReads,
       TMatchResultValue::Match, "No \"Access allowed\" permission found for this user or any parent group"},
      {"an allowing entry", PermissionExpr(user, kPermissionRead, {kPermissionNoEffective}), ownerReads,
       TMatchResultValue::NoMatch, ""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.what);
    const TFakeFilterItem item(test.path);
    const TMatchResultPtr result = test.expression->Matches(item);
    EXPECT_EQ(result->Value(), test.value);
    // The cases without a match leave the reason empty as a filler, so it is compared for matches
    // alone.
    if (test.value == TMatchResultValue::Match) {
      EXPECT_EQ(result->ToString(), test.reason);
    }
  }
}

// A file whose one entry is a named group's, granted with setfacl: the
// account reaches it only as a member of that group.
TEST_F(PermissionExpression, GroupEntriesCountOnlyWithParentGroupsAndNameTheGroup) {
  // The name of group 1 differs between systems, so it is looked up instead of being written into
  // the expected text.
  const auto groupName = platform::GroupNameOf(1);
  if (!groupName) GTEST_SKIP() << "no group with the number 1";
  // The owner, group and other classes are all emptied, so that the named entry is the one thing
  // that can grant reading. setfacl recalculates the mask entry by default, which keeps the
  // granted read effective.
  const std::string path = MakeFile("group.txt", 0000);
  if (testing::RunTool({"setfacl", "-m", "u::-,g::-,o::-,g:1:r", path}) != 0)
    GTEST_SKIP() << "POSIX ACLs cannot be set in " << fFolder.Path();
  const TFakeFilterItem item(path);
  const std::string reason = "Access allowed | tolvane-member: [Read] (as member of group: \"" + *groupName + "\")";

  {
    SCOPED_TRACE("Unix group");
    // The matching group stands second on purpose: the search has to go past a group that has no
    // entry and must report the one that granted the right.
    auto provider = std::make_shared<TGroupTableProvider>(
        std::map<std::string, std::vector<std::string>>{{"tolvane-member", {"tolvane-other", *groupName}}});
    const testing::TScopedSecurityProvider installed(provider);
    const auto withGroups = PermissionExpr("tolvane-member", kPermissionRead, {kPermissionAllowed}, true);
    const TMatchResultPtr match = withGroups->Matches(item);
    EXPECT_EQ(match->Value(), TMatchResultValue::Match);
    EXPECT_EQ(match->ToString(), reason);
    EXPECT_EQ(PermissionExpr("tolvane-member", kPermissionRead, {kPermissionAllowed}, false)->Matches(item)->Value(),
              TMatchResultValue::NoMatch);
    // The mirror image of the two tests above: with groups counted, the group's allowing entry
    // rules out "no effective access"; without them nothing allows the account, and the filter
    // matches.
    EXPECT_EQ(PermissionExpr("tolvane-member", kPermissionRead, {kPermissionNoEffective}, true)->Matches(item)->Value(),
              TMatchResultValue::NoMatch);
    EXPECT_EQ(
        PermissionExpr("tolvane-member", kPermissionRead, {kPermissionNoEffective}, false)->Matches(item)->Value(),
        TMatchResultValue::Match);
  }
  {
    SCOPED_TRACE("directory group of a directory group");
    TUser::ReleaseCaches();  // the account's directory groups were kept from above
    // The account leads to "Corp Staff", which has no entry on the file, and that group leads to
    // the one that has. A lookup that stopped at the first level would find no match.
    auto table = std::make_shared<const std::map<std::string, std::vector<std::string>>>(
        std::map<std::string, std::vector<std::string>>{{"", {"Corp Staff"}}, {"Corp Staff", {*groupName}}});
    // The factory ignores the account it is asked about and starts at the "" key. It holds the
    // table by shared pointer, so the table lives as long as the factory stays installed.
    TUserGroupsEnumerator::SetFactory(
        [table](std::string_view, std::string_view) { return New<TDirectoryGroupTable>(table, std::string()); });
    // A new expression is needed here, because each one keeps the groups of its first lookup.
    const TMatchResultPtr match =
        PermissionExpr("tolvane-member", kPermissionRead, {kPermissionAllowed}, true)->Matches(item);
    EXPECT_EQ(match->Value(), TMatchResultValue::Match);
    EXPECT_EQ(match->ToString(), reason);
    EXPECT_EQ(PermissionExpr("tolvane-member", kPermissionRead, {kPermissionAllowed}, false)->Matches(item)->Value(),
              TMatchResultValue::NoMatch);
  }
}

// Files of another group whose classes give less than later ones: a member
// of that group gets what the kernel gives, the group's entry and not other's.
TEST_F(PermissionExpression, AnEarlierDenyingEntryOutweighsALaterAllowingOne) {
  const auto groupName = platform::GroupNameOf(1);
  if (!groupName) GTEST_SKIP() << "no group with the number 1";
  auto provider = std::make_shared<TGroupTableProvider>(
      std::map<std::string, std::vector<std::string>>{{"tolvane-member", {*groupName}}});
  const testing::TScopedSecurityProvider installed(provider);
  // The owner id of -1 leaves the owner as it is. The process must be allowed to give files to
  // group 1, or the expectation fails. The mode is set again afterwards because chown can clear
  // set-id bits.
  const auto ownedByGroup = [&](const std::string& name, mode_t mode) {
    const std::string path = MakeFile(name, mode);
    EXPECT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), 1), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  };
  const std::string otherReads = ownedByGroup("other-reads.txt", 0604);
  const std::string groupReads = ownedByGroup("group-reads.txt", 0640);
  const std::string onlyOtherReads = ownedByGroup("only-other-reads.txt", 0004);
  const std::string member = "tolvane-member";
  const std::string asMember = " (as member of group: \"" + *groupName + "\")";

  struct TCase {
    const char* what;
    std::shared_ptr<TPermissionExpression> expression;
    std::string path;
    TMatchResultValue value;
    std::string reason;  // for a match
  };
  // For 0604 the group's class lacks the 0x1 that others get, which shows up as a denying entry
  // for the group. With groups counted it is met before other's allowing entry, so "allowed" fails
  // while "denied" and "no effective access" match. Without groups that entry does not concern the
  // account, and other's entry grants. For 0640 no class gives less than a later one, so nothing
  // is denied. "Anyone" is judged by other's entry, even where owner and group get nothing.
  const TCase cases[] = {
      {"the group's class has no read", PermissionExpr(member, kPermissionRead, {kPermissionAllowed}, true),
       otherReads, TMatchResultValue::NoMatch, ""},
      {"without groups other's entry counts", PermissionExpr(member, kPermissionRead, {kPermissionAllowed}, false),
       otherReads, TMatchResultValue::Match, "Access allowed | " + member + ": [Read]"},
      {"the group's denying entry", PermissionExpr(member, kPermissionRead, {kPermissionDenied}, true), otherReads,
       TMatchResultValue::Match, "Access denied | " + member + ": [Read]" + asMember},
      {"denied before any allowing entry", PermissionExpr(member, kPermissionRead, {kPermissionNoEffective}, true),
       otherReads, TMatchResultValue::Match, "Access explicitly denied for this user or any parent group"},
      {"anyone reads though owner and group do not", PermissionExpr("Anyone", kPermissionRead, {kPermissionAllowed}),
       onlyOtherReads, TMatchResultValue::Match, "Access allowed | Anyone: [Read]"},
      {"the group's class reads", PermissionExpr(member, kPermissionRead, {kPermissionAllowed}, true), groupReads,
       TMatchResultValue::Match, "Access allowed | " + member + ": [Read]" + asMember},
      {"nothing denied where the group reads", PermissionExpr(member, kPermissionRead, {kPermissionDenied}, true),
       groupReads, TMatchResultValue::NoMatch, ""},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.what);
    // The item is a temporary that is gone after this statement, so the result must not depend on
    // it when its reason is read below.
    const TMatchResultPtr result = test.expression->Matches(TFakeFilterItem(test.path));
    EXPECT_EQ(result->Value(), test.value);
    if (test.value == TMatchResultValue::Match) {
      EXPECT_EQ(result->ToString(), test.reason);
    }
  }
}

// Inside an AND each file gets the reason of its own grant: the file that
// the account reaches through a group names the group, the one granted to
// the account directly does not, whichever comes first.
TEST_F(PermissionExpression, AnAndGivesEachFileTheReasonOfItsOwnGrant) {
  const auto groupName = platform::GroupNameOf(1);
  if (!groupName) GTEST_SKIP() << "no group with the number 1";
  const std::string user = CurrentUser();
  const std::string throughGroup = MakeFile("group.txt", 0000);
  if (testing::RunTool({"setfacl", "-m", "u::-,g::-,o::-,g:1:r", throughGroup}) != 0)
    GTEST_SKIP() << "POSIX ACLs cannot be set in " << fFolder.Path();
  // The owner's own entry would decide for the owner, so another account owns
  // the file that the group's entry grants.
  if (::chown(throughGroup.c_str(), 65534, static_cast<gid_t>(-1)) != 0)
    GTEST_SKIP() << "the file cannot be given to another owner";
  const std::string direct = MakeFile("own.txt", 0400);
  // The running account itself is made a member of group 1, so that one expression can match the
  // first file through the group and the second through the owner's entry.
  auto provider = std::make_shared<TGroupTableProvider>(
      std::map<std::string, std::vector<std::string>>{{user, {*groupName}}});
  const testing::TScopedSecurityProvider installed(provider);
  const std::string allowed = "name AND Access allowed | " + user + ": [Read]";
  const std::string viaGroup = allowed + " (as member of group: \"" + *groupName + "\")";

  // Each order comes back to its first kind of file, so a reason kept from an earlier file would
  // show up at index 1 or 2.
  const struct {
    const char* order;
    std::vector<std::string> paths;
    std::vector<std::string> reasons;
  } cases[] = {
      {"group first", {throughGroup, direct, throughGroup}, {viaGroup, allowed, viaGroup}},
      {"direct first", {direct, throughGroup, direct}, {allowed, viaGroup, allowed}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.order);
    // The node is built anew for each order, so neither order starts with anything the other left
    // behind.
    const TExpressionPtr node = TMultiExpression::Combine<TExpressionAnd>(
        {testing::FakeExpression("name"), PermissionExpr(user, kPermissionRead, {kPermissionAllowed}, true)});
    for (std::size_t i = 0; i < test.paths.size(); ++i) {
      const TMatchResultPtr result = node->Matches(TFakeFilterItem(test.paths[i]));
      EXPECT_EQ(result->Value(), TMatchResultValue::Match) << i;
      EXPECT_EQ(result->ToString(), test.reasons[i]) << i;
    }
  }
}

TEST_F(PermissionExpression, GroupsAreLookedUpOnceWhateverTheThreads) {
  // Mode 0604 lets the account in through everyone, so each test matches even though it has no
  // groups.
  const std::string path = MakeFile("shared.txt", 0604);
  // The table is empty on purpose. An empty group list has to count as looked up; if emptiness
  // meant "not yet filled", each test would ask again.
  auto provider = std::make_shared<TGroupTableProvider>(std::map<std::string, std::vector<std::string>>{});
  const testing::TScopedSecurityProvider installed(provider);
  // All threads share this one expression, as the lookup is done once per expression and not once
  // per account.
  const auto expression = PermissionExpr("tolvane-member", kPermissionRead, {kPermissionAllowed}, true);
  const TFakeFilterItem item(path);
  std::atomic<int> matches{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 8; ++thread) {
    threads.emplace_back([&] {
      for (int test = 0; test < 20; ++test) {
        if (expression->Matches(item)->Value() == TMatchResultValue::Match) ++matches;
      }
    });
  }
  // The threads hold references to locals of this test, so they must be joined before it ends.
  // Joining also makes the counts final: 8 threads with 20 tests each give 160 matches.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(matches.load(), 8 * 20);
  EXPECT_EQ(provider->Queries(), 1);
}

TEST_F(PermissionExpression, UnreadableSecurityRaisesOnLocalAndSshItemsOnly) {
  const auto expression = PermissionExpr(CurrentUser(), kPermissionRead, {kPermissionAllowed});
  // The file is not created, so reading its security has to fail.
  TFakeFilterItem missing(fFolder / "gone.txt");
  // An item with an empty protocol is treated like a local one and raises.
  for (const char* prefix : {"file:", "ssh:", ""}) {
    missing.Protocol = prefix;
    EXPECT_THROW((void)expression->Matches(missing), EOSError) << prefix;
  }
  missing.Protocol = "sharepoint:";
  EXPECT_EQ(expression->Matches(missing)->Value(), TMatchResultValue::NoMatch);

  // From here on the provider causes the failure while the file exists, which shows that the split
  // between raising and not matching depends on the protocol and not on a missing file.
  const testing::TScopedSecurityProvider refusing(std::make_shared<testing::TCountingSecurityProvider>(5));
  TFakeFilterItem present(MakeFile("present.txt", 0600));
  EXPECT_THROW((void)expression->Matches(present), EOSError);
  present.Protocol = "gdrive:";
  EXPECT_EQ(expression->Matches(present)->Value(), TMatchResultValue::NoMatch);
}

TEST(PermissionTexts, DisplayCanonicalAndNoRemoteForms) {
  struct TCase {
    std::shared_ptr<TPermissionExpression> expression;
    std::string text;
    std::string canonical;
  };
  // The access type heads the text when exactly one is given; none or several give "Permission
  // set". Rights of 0 give empty brackets. The group flag appears in the canonical text alone, and
  // just when it is set, so two filters with the same display text can still differ.
  const TCase cases[] = {
      {PermissionExpr("Users", 1u | (1u << 7), {kPermissionAllowed}, false, TAclInheritance::aiInheritedOnly),
       "Access allowed | Users: [List folder / read data, Read attributes] (Inherited only)",
       "Access allowed | Users: [List folder / read data, Read attributes] (Inherited only)"},
      {PermissionExpr("bob", 0, {kPermissionDenied}, true), "Access denied | bob: []",
       "Access denied | bob: [] | Include parent groups"},
      {PermissionExpr("bob", kPermissionRead, {kPermissionNoEffective}), "No effective access | bob: [Read]",
       "No effective access | bob: [Read]"},
      {PermissionExpr("bob", kPermissionRead, {}), "Permission set | bob: [Read]", "Permission set | bob: [Read]"},
      {PermissionExpr("bob", kPermissionRead, {kPermissionAllowed, kPermissionNoEffective}),
       "Permission set | bob: [Read]", "Permission set | bob: [Read]"},
  };
  for (const TCase& test : cases) {
    EXPECT_EQ(test.expression->ToString(), test.text);
    EXPECT_EQ(test.expression->ToCanonicalString(), test.canonical);
    EXPECT_EQ(test.expression->Cost(), 30);
    // A filter without rights or without access types still does not count as empty.
    EXPECT_FALSE(test.expression->IsEmpty());
  }
  const auto expression = PermissionExpr("bob", kPermissionRead, {kPermissionAllowed});
  // Both methods have the same signature, so their member pointers fit one list. The shared
  // pointer is dereferenced first because it has no ->* operator.
  for (const auto& form : {&TPermissionExpression::ToSearchQuery, &TPermissionExpression::ToJSON}) {
    // A try block takes the place of EXPECT_THROW so that the message can be checked along with
    // the type.
    try {
      (void)((*expression).*form)();
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidOperation& error) {
      EXPECT_STREQ(error.what(), "There is no suitable query to get the permissions.");
    }
  }
}

// Two permission filters that ask for different things are different.
TEST(PermissionEquality, SettingAccessTypesAndGroupFlagAreCompared) {
  const auto base = PermissionExpr("bob", kPermissionRead, {kPermissionAllowed}, false, TAclInheritance::aiAll);
  // Each entry differs from the base in one property, so a comparison that skipped that property
  // would be caught. "Bob" shows that account names are compared with regard to case.
  const std::shared_ptr<TPermissionExpression> others[] = {
      PermissionExpr("alice", kPermissionRead, {kPermissionAllowed}),
      PermissionExpr("Bob", kPermissionRead, {kPermissionAllowed}),
      PermissionExpr("bob", kPermissionWrite, {kPermissionAllowed}),
      PermissionExpr("bob", kPermissionRead, {kPermissionAllowed}, false, TAclInheritance::aiNonInheritedOnly),
      PermissionExpr("bob", kPermissionRead, {kPermissionDenied}),
      PermissionExpr("bob", kPermissionRead, {kPermissionAllowed}, true),
  };
  for (const auto& other : others) {
    // Equality is checked from both sides, since each object runs its own comparison.
    EXPECT_FALSE(base->Equals(other.get())) << other->ToCanonicalString();
    EXPECT_FALSE(other->Equals(base.get())) << other->ToCanonicalString();
  }
  EXPECT_TRUE(base->Equals(PermissionExpr("bob", kPermissionRead, {kPermissionAllowed}).get()));
  EXPECT_FALSE(base->Equals(nullptr));

  // The last entry is the one with the group flag set, so a clone that fell back to the default of
  // false would be noticed.
  const auto clone = std::dynamic_pointer_cast<TPermissionExpression>(others[5]->Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->Equals(others[5].get()));
  EXPECT_TRUE(clone->IncludeParentGroups());
  // Changing the original after cloning shows two things: the clone keeps its own state, and
  // Active takes part in the comparison. The next clone, taken from the inactive original, must be
  // inactive as well.
  others[5]->SetActive(false);
  EXPECT_FALSE(clone->Equals(others[5].get()));
  EXPECT_FALSE(std::dynamic_pointer_cast<TPermissionExpression>(others[5]->Clone())->GetActive());
}

TEST(PermissionStoring, ReadsBackEqualWithTheSameTexts) {
  const std::shared_ptr<TPermissionExpression> stored[] = {
      PermissionExpr("Unix Group\\staff", kPermissionRead | kPermissionWrite | (1u << 16),
                     {kPermissionAllowed, kPermissionDenied}, true, TAclInheritance::aiInheritedOnly),
      PermissionExpr("bob", 1u << 28, {kPermissionNoEffective}, false, TAclInheritance::aiNonInheritedOnly),
  };
  // Equals compares Active, so the check after reading back also proves that this state was
  // stored.
  stored[1]->SetActive(false);
  for (const auto& expression : stored) {
    auto store = New<TXMLOptionsReaderWriter>("", "Root");
    WriteObjectToWriter(expression, *store, "Filter");
    // The object is created by its class name and starts with default values, so whatever equals
    // the original afterwards came out of the store.
    const auto created =
        std::dynamic_pointer_cast<TPermissionExpression>(TRTTI::CreateInstance("TPermissionExpression"));
    // Fatal, because the lines below use the object.
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(ReadObjectFromReader(created, *store, "Filter"));
    EXPECT_TRUE(created->Equals(expression.get())) << store->GetXMLString(true, "");
    EXPECT_EQ(created->ToCanonicalString(), expression->ToCanonicalString());
    EXPECT_EQ(created->Value().AccessRights, expression->Value().AccessRights);
  }

  // Both "only" bits of the stored inheritance set take every entry.
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  // The rights are given as a signed 32-bit number: -2147483648 has just bit 31 set, which is
  // Read. The inheritance of 3 becomes aiAll, so the text ends without "(Inherited only)" or "(Own
  // only)". The access type of 1 reads back as "Access allowed".
  store->Assign(R"(<Root><Filter Type="TPermissionExpression"><Value><Username>bob</Username>
      <Inheritance>3</Inheritance><AccessRights>-2147483648</AccessRights></Value>
      <AccessTypes>1</AccessTypes></Filter></Root>)");
  const auto read = New<TPermissionExpression>();
  ASSERT_TRUE(ReadObjectFromReader(read, *store, "Filter"));
  EXPECT_EQ(read->Value().Inheritance, TAclInheritance::aiAll);
  EXPECT_EQ(read->ToString(), "Access allowed | bob: [Read]");
}

}  // namespace
}  // namespace qel
