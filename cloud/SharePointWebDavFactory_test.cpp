#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "cloud/SharepointEnumerator.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/EnumeratorTesting.h"
#include "enumerators/WebDavEnumerator.h"
#include "enumerators/WebDavTesting.h"

namespace qel::sharepointwebdavtest {

using testing::TWebDavTestServer;

// The program's order: the SharePoint enumerator is asked before WebDAV's,
// and its probe of an address must leave a WebDAV share to its own
// enumerator, one whose probe answer asks for a password as well.
TEST(SharePointWebDavFactoryTest, AWebDavShareIsStillEnumeratedWithTheSharePointEnumeratorAskedFirst) {
  if (const std::string reason = TWebDavTestServer::MissingReason(); !reason.empty()) GTEST_SKIP() << reason;
  const testing::TScopedEnumeratorRegistrations registrations;
  THierarchicalEnumeratorFactory::RegisterEnumerator<TWebDavEnumerator>(true);
  THierarchicalEnumeratorFactory::RegisterEnumerator<TSharepointEnumerator>(true);

  struct TCase {
    const char* Name;
    std::string Configuration;
  };
  for (const TCase& c :
       {TCase{"open share", ""},
        TCase{"probe asks for a password",
              "$HTTP[\"url\"] =~ \"^/_api/\" { auth.require = (\"\" => (\"method\" => \"basic\", "
              "\"realm\" => \"dav\", \"require\" => \"valid-user\")) }\n"}}) {
    SCOPED_TRACE(c.Name);
    TWebDavTestServer server(c.Configuration);
    ASSERT_TRUE(server.Running()) << server.ErrorLog();
    std::ofstream(server.Root() + "/dav-report.txt") << "x";
    const auto enumerator =
        THierarchicalEnumeratorFactory::CreateForPath(server.Url(), THierarchicalEnumeratorOptions::Empty(), false);
    ASSERT_NE(std::dynamic_pointer_cast<TWebDavEnumerator>(enumerator), nullptr);
    std::set<std::string> names;
    while (enumerator->Next()) names.insert(enumerator->GetFullPath());
    EXPECT_TRUE(names.contains(server.Url("dav-report.txt"))) << names.size();
  }
}

}  // namespace qel::sharepointwebdavtest
