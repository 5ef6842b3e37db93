#pragma once
// What the tests of the file-system enumerators share: the two enumerator
// classes registered as the program registers them, a listing of one folder
// level as the enumerators report it and as find(1) reports it, and a child
// process without the capabilities that let the superuser read every folder.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/files/File.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/EnumeratorTesting.h"
#include "enumerators/FileSystemEnumerator.h"
#include "enumerators/NTApiEnumerator.h"

namespace qel::testing {

// The two file-system classes in the program's order, for one scope.
class TScopedFileSystemEnumerators {
 public:
  TScopedFileSystemEnumerators() {
    const std::vector<TEnumeratorRegistration> table{
        {THierarchicalEnumeratorClass::Of<qel::TNTApiEnumerator>(), true},
        {THierarchicalEnumeratorClass::Of<qel::TFileSystemEnumerator>(), false},
    };
    RegisterEnumerators(table);
  }

 private:
  TScopedEnumeratorRegistrations fRegistrations;
};

// One listed item as the test compares it: type ('d' folder, 'l' link, 'f'
// anything else), size, allocation and last write in 100-ns ticks since 1970.
struct TListedItem {
  char Type = 'f';
  std::int64_t Size = 0;
  std::int64_t Allocated = 0;
  std::int64_t WriteTicks = 0;
  friend bool operator==(const TListedItem&, const TListedItem&) = default;
};

inline std::ostream& operator<<(std::ostream& stream, const TListedItem& item) {
  return stream << item.Type << " size " << item.Size << " allocated " << item.Allocated << " written "
                << item.WriteTicks;
}

using TListing = std::map<std::string, TListedItem>;

// 100-ns ticks between 1601-01-01 and 1970-01-01.
inline constexpr std::int64_t kListingUnixEpochTicks = 116444736000000000LL;

// Every item of one folder level, by name; a name seen twice fails the test.
inline TListing ListWithEnumerator(IHierarchicalEnumerator& enumerator) {
  TListing listing;
  while (enumerator.Next()) {
    const std::uint32_t attributes = enumerator.GetAttributes().Bits();
    TListedItem item;
    item.Type = (attributes & fileattr::FILE_ATTRIBUTE_REPARSE_POINT) ? 'l'
                : (attributes & fileattr::FILE_ATTRIBUTE_DIRECTORY)   ? 'd'
                                                                      : 'f';
    item.Size = enumerator.GetSize();
    item.Allocated = enumerator.GetAllocated();
    item.WriteTicks = static_cast<std::int64_t>(enumerator.GetLastChangeDate().Date()) - kListingUnixEpochTicks;
    const bool added = listing.emplace(enumerator.GetObjectName(), item).second;
    EXPECT_TRUE(added) << "listed twice: " << enumerator.GetObjectName();
  }
  return listing;
}

// What a find(1) command prints; a failure to run it fails the test.
inline std::string RunFindForListing(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  if (pipe == nullptr) return {};
  std::string output;
  std::array<char, 65536> buffer{};
  while (const std::size_t read = ::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return output;
}

// What find(1) shows of one folder level. Folders, links to folders among
// them, carry neither size nor allocation in a listing, as the enumerators
// report them.
inline TListing ListWithFind(const std::string& folder) {
  TListing listing;
  const std::string command = "find '" + folder + "' -mindepth 1 -maxdepth 1 -printf '%f\\t%y\\t%s\\t%b\\t%T@\\t%Y\\n'";
  std::istringstream lines(RunFindForListing(command));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, type, size, blocks, written, targetType;
    std::getline(fields, name, '\t');
    std::getline(fields, type, '\t');
    std::getline(fields, size, '\t');
    std::getline(fields, blocks, '\t');
    std::getline(fields, written, '\t');
    std::getline(fields, targetType, '\t');
    TListedItem item;
    item.Type = type == "d" ? 'd' : type == "l" ? 'l' : 'f';
    const bool folder = targetType == "d";
    item.Size = folder ? 0 : std::stoll(size);
    item.Allocated = folder ? 0 : std::stoll(blocks) * 512;
    // Seconds, ".", then nanoseconds as ten digits.
    const auto dot = written.find('.');
    const std::int64_t seconds = std::stoll(written.substr(0, dot));
    std::string fraction = dot == std::string::npos ? std::string() : written.substr(dot + 1);
    fraction.resize(7, '0');
    item.WriteTicks = seconds * 10'000'000 + std::stoll(fraction);
    listing.emplace(name, item);
  }
  return listing;
}

// Runs body in a child process without CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH in its effective set, and also not in its permitted
// set unless keepPermitted (then the backup privilege can bring the latter
// back). The answer is body's, or -1 when the child did not end normally.
inline int RunWithoutReadCapabilities(bool keepPermitted, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, 2> data{};
    if (::syscall(SYS_capget, &header, data.data()) != 0) ::_exit(90);
    const std::uint32_t readBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    data[0].effective &= ~readBits;
    if (!keepPermitted) {
      data[0].permitted &= ~readBits;
      data[0].inheritable &= ~readBits;
    }
    if (::syscall(SYS_capset, &header, data.data()) != 0) ::_exit(91);
    // The throttle of privilege requests starts afresh in the child.
    TFile::ResetModuleState();
    int answer = 92;
    try {
      answer = body();
    } catch (...) {
      answer = 93;
    }
    ::_exit(answer);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace qel::testing
