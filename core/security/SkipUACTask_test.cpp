#include "core/security/SkipUACTask.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/ProductInfo.h"
#include "core/security/User.h"

namespace qel {
namespace {

TEST(SkipUACTaskTest, TaskNamesFollowTheProductAndUser) {
  const std::string user = TUser::GetLoggedOnUser();
  EXPECT_EQ(TSkipUACTask::CreateUserTaskName("SkipUAC"), "Tolvane_SkipUAC_" + user);
  EXPECT_EQ(TSkipUACTask::GetValidSubPath("Tolvane_SkipUAC_jdoe", true), "Tolvane\\Tolvane_SkipUAC_jdoe");
  EXPECT_EQ(TSkipUACTask::GetValidSubPath("", false), "Tolvane");
  EXPECT_EQ(TSkipUACTask::GetValidSubPath("x", false), "x");
  EXPECT_EQ(TSkipUACTask::GetDelayForXML(0), "PT0S");
  EXPECT_EQ(TSkipUACTask::GetDelayForXML(30), "PT30S");
  EXPECT_TRUE(std::regex_match(TSkipUACTask::GetTaskTimeForXML(),
                               std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})")))
      << TSkipUACTask::GetTaskTimeForXML();
}

TEST(SkipUACTaskTest, NoTaskExistsOrRuns) {
  const std::string name = TSkipUACTask::CreateUserTaskName("SkipUAC");
  TSkipUACTask::Create(name, 0, true, {}, "/TASK", false, false);
  EXPECT_FALSE(TSkipUACTask::CheckIfExists(name, true, {}));
  EXPECT_FALSE(TSkipUACTask::Execute(name, true));
  TSkipUACTask::Delete(name, true);
}

}  // namespace
}  // namespace qel
