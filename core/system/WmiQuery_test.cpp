/*
 * Checks that video controller queries answer from a fake /sys tree just as lspci names the same
 * PCI devices. Each test builds a TFakePciMachine, which writes the devices into a temporary
 * folder and points TWmiQuery's static system root at it, then runs its queries while that object
 * lives. The expected names come from running lspci on a config dump of the same devices, so the
 * first test needs lspci on the path. Because the root is shared state, two machines must not be
 * alive at once.
 */
#include "core/system/WmiQuery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

#include <fmt/format.h>
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// Class holds three bytes with the base class on top: 0x030200 has base class 03, a display
// controller, while 0x020000 has 02 and must be left out of the answers.
struct TFakeDevice {
  const char* Slot;
  std::uint32_t Class;
  std::uint16_t Vendor;
  std::uint16_t Device;
};

// A /sys with these PCI devices, and the same devices as an lspci config
// dump, so that lspci names them from the same ID database.
class TFakePciMachine {
 public:
  explicit TFakePciMachine(const std::vector<TFakeDevice>& devices) {
    std::filesystem::create_directories(fRoot / "sys/bus/pci/devices");
    std::string dump;
    // The dump numbers its buses by list position and not by Slot. The first test compares names
    // in order, so its devices are listed with ascending slots.
    int bus = 0;
    for (const auto& device : devices) {
      const std::string folder = "sys/bus/pci/devices/" + std::string(device.Slot);
      std::filesystem::create_directories(fRoot / folder);
      fRoot.WriteFile(folder + "/class", fmt::format("0x{:06x}\n", device.Class));
      fRoot.WriteFile(folder + "/vendor", fmt::format("0x{:04x}\n", device.Vendor));
      fRoot.WriteFile(folder + "/device", fmt::format("0x{:04x}\n", device.Device));
      // Config space is little-endian: vendor 0x8086 becomes the bytes 86 80 at offset 0, and
      // class 0x030200 becomes 00 02 03 at offsets 9 to 11, behind the five zero bytes. The blank
      // line closes the device's entry.
      dump += fmt::format("{:02x}:00.0 x\n00: {:02x} {:02x} {:02x} {:02x} 00 00 00 00 00 {:02x} {:02x} {:02x}\n\n",
                          bus++, device.Vendor & 0xFF, device.Vendor >> 8, device.Device & 0xFF, device.Device >> 8,
                          device.Class & 0xFF, (device.Class >> 8) & 0xFF, device.Class >> 16);
    }
    fDump = fRoot.WriteFile("lspci.dump", dump);
    TWmiQuery::SetSystemRoot(fRoot.Path());
  }
  // The body runs before the members are destroyed, so TWmiQuery is off the folder before fRoot
  // goes away.
  ~TFakePciMachine() { TWmiQuery::SetSystemRoot({}); }
  // A copy's destructor would reset the shared root while the first machine is still in use.
  TFakePciMachine(const TFakePciMachine&) = delete;
  TFakePciMachine& operator=(const TFakePciMachine&) = delete;

  // lspci -mm's vendor and device columns of the display controllers.
  [[nodiscard]] std::vector<std::string> LspciDisplayNames() const {
    const std::string command = "lspci -mm -F '" + fDump + "'";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
    std::string output;
    std::array<char, 512> buffer{};
    // A line longer than 511 characters arrives in pieces, so the output is joined first and split
    // into lines below. When popen fails the loop is skipped and the list stays empty.
    while (pipe && std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr)
      output += buffer.data();
    std::vector<std::string> names;
    const std::regex line(R"re(\S+ "([^"]*)" "([^"]*)" "([^"]*)".*)re");
    std::istringstream lines(output);
    for (std::string text; std::getline(lines, text);) {
      std::smatch match;
      if (!std::regex_match(text, match, line)) continue;
      const std::string kind = match[1];
      if (kind.find("VGA") != std::string::npos || kind.find("3D") != std::string::npos ||
          kind.find("Display") != std::string::npos)
        names.push_back(match[2].str() + " " + match[3].str());
    }
    return names;
  }

 private:
  testing::TTemporaryFolder fRoot;
  std::string fDump;
};

TEST(TWmiQueryTest, VideoControllersAreTheDisplayClassDevicesNamedAsLspciNamesThem) {
  const TFakePciMachine machine({{"0000:00:02.0", 0x030000, 0x8086, 0x5916},
                                 {"0000:00:03.0", 0x020000, 0x8086, 0x15b8},  // a network card
                                 {"0000:01:00.0", 0x030200, 0x10de, 0x1c8d},
                                 {"0000:02:00.0", 0x038000, 0x1234, 0x5678}});  // unknown to the database
  const auto expected = machine.LspciDisplayNames();
  // Fatal on purpose: the last check indexes expected[0] to expected[2].
  ASSERT_EQ(expected.size(), 3u) << "lspci could not read the dump";

  // The odd spacing and letter case show that query text, class name and namespace are matched
  // loosely.
  const auto controllers = TWmiQuery::Query("select  name from WIN32_VideoController", "ROOT\\cimv2", ".");
  std::vector<std::string> names;
  for (const auto& controller : controllers) names.push_back(controller.Property("name"));
  EXPECT_EQ(names, expected);
  EXPECT_EQ(VideoControllerNames(), expected[0] + ", " + expected[1] + ", " + expected[2]);
}

TEST(TWmiQueryTest, AMachineWithoutGraphicsCardsAnswersAnEmptyListAndUnknownGPU) {
  const TFakePciMachine machine({{"0000:00:03.0", 0x020000, 0x8086, 0x15b8}});
  TWmiQuery query;
  query.Execute("SELECT Name FROM Win32_VideoController");
  EXPECT_TRUE(query.Results().empty());
  EXPECT_EQ(VideoControllerNames(), "Unknown GPU");
}

TEST(TWmiQueryTest, OtherQueriesNamespacesAndComputersAreRefused) {
  const TFakePciMachine machine({{"0000:00:02.0", 0x030000, 0x8086, 0x5916}});
  struct TCase {
    const char* Query;
    const char* Namespace;
    const char* Host;
  };
  // The first two cases change only the query text, the third only the namespace and the fourth
  // only the host, so each refusal has a single cause.
  const TCase cases[] = {{"SELECT Model FROM Win32_ComputerSystem", "root\\CIMV2", "."},
                         {"SELECT Name FROM Win32_VideoController WHERE Name='x'", "root\\CIMV2", "."},
                         {"SELECT Name FROM Win32_VideoController", "root\\default", "."},
                         {"SELECT Name FROM Win32_VideoController", "root\\CIMV2", "server7"}};
  for (const auto& test : cases) {
    TWmiQuery query;
    // Fills the results under the default namespace and host, so that the emptiness check after
    // the refusal proves something.
    query.Execute("SELECT Name FROM Win32_VideoController");
    ASSERT_EQ(query.Results().size(), 1u);
    query.SetNamespace(test.Namespace);
    query.SetHost(test.Host);
    try {
      query.Execute(test.Query);
      ADD_FAILURE() << test.Query << " answered";
    } catch (const EWmiError& error) {
      EXPECT_STREQ(error.what(), "not supported here") << test.Query;
    }
    // A refused query leaves no results of the one before.
    EXPECT_TRUE(query.Results().empty()) << test.Query;
  }
}

}  // namespace
}  // namespace qel
