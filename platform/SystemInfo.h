#pragma once
// Facts about the running process and this computer that only the operating
// system knows: the program's own file, the host's names, the monotonic clock.

#include <cstdint>
#include <string>

namespace qel::platform {

// The absolute path of the running program's file (/proc/self/exe); empty
// when the link cannot be read.
std::string ExecutableFilePath();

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
