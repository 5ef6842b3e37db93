#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/system/SysUtils.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

TEST(TSystemVirtualMachineTest, FirmwareTablesNameTheMachine) {
  struct Case {
    const char* Name;
    std::map<std::string, std::string> Dmi;
    bool Virtual;
  };
  const Case cases[] = {
      {"no tables", {}, false},
      {"real machine",
       {{"product_name", "ThinkPad T14"},
        {"board_vendor", "LENOVO"},
        {"bios_vendor", "LENOVO"},
        {"sys_vendor", "LENOVO"}},
       false},
      {"model contains virtual", {{"product_name", "some virtual box"}}, true},
      {"model match is exact lower case", {{"product_name", "Virtual Machine"}}, false},
      {"board maker", {{"board_vendor", "Oracle Corporation"}}, true},
      {"bios maker, ASCII case ignored", {{"bios_vendor", "SEABIOS"}}, true},
      {"system maker", {{"sys_vendor", "innotek GmbH"}}, true},
      {"a maker's name inside another is no match", {{"sys_vendor", "Microsoft Corporation Ltd"}}, false},
      {"unreadable model, then the board", {{"board_vendor", "Microsoft Corporation\n"}}, true},
  };
  for (const auto& c : cases) {
    const testing::TTemporaryFolder root;
    std::filesystem::create_directories(root / "sys/class/dmi/id");
    for (const auto& [name, value] : c.Dmi) root.WriteFile("sys/class/dmi/id/" + name, value + "\n");
    EXPECT_EQ(TSystem::IsVirtualMachine(root.Path()), c.Virtual) << c.Name;
  }
}

}  // namespace
}  // namespace qel
