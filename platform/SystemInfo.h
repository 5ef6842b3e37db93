#pragma once
// Facts about the running process and this computer that only the operating
// system knows: the program's own file, its id and command line, the host's
// names, the monotonic clock.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

// The absolute path of the running program's file (/proc/self/exe); empty
// when the link cannot be read.
std::string ExecutableFilePath();

// The id of the running process.
[[nodiscard]] int CurrentProcessId() noexcept;

// The fields of a /proc/<pid>/cmdline text, each ended by a NUL (the last
// one's NUL may be missing): the program name, then the arguments. Empty
// arguments are kept.
[[nodiscard]] std::vector<std::string> ParseProcessCommandLine(std::string_view text);
// The arguments that the running program was started with, without the
// program name (/proc/self/cmdline); empty when it cannot be read.
[[nodiscard]] std::vector<std::string> OwnCommandLineArguments();

// The host name as the kernel holds it; it may or may not carry a domain.
// Empty when it cannot be read.
std::string KernelHostName();

// The canonical name that the resolver gives for the host (getaddrinfo with
// AI_CANONNAME: /etc/hosts, DNS, ...); empty when the lookup fails. May block
// for as long as the resolver waits.
std::string CanonicalHostName(const std::string& hostName);

// Milliseconds of the monotonic clock (CLOCK_MONOTONIC): counts from an
// arbitrary start near boot, never jumps with the wall clock.
std::uint64_t MonotonicMilliseconds() noexcept;

}  // namespace qel::platform
