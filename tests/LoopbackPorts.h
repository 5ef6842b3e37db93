#pragma once
// Ports on 127.0.0.1 for the servers that tests start themselves, and the
// starting and stopping of such a server.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace qel::testing {

// A TCP port that was free a moment ago; 0 when none could be found.
inline unsigned FreeLoopbackPort() {
  const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socketHandle < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  unsigned port = 0;
  if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(socketHandle);
  return port;
}

// Something accepts connections on the port.
inline bool LoopbackPortAccepts(unsigned port) {
  const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socketHandle < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = ::connect(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(socketHandle);
  return connected;
}

// Starts program (looked up on the PATH unless it names a folder) with
// arguments, the first being its name, and answers its process id, or 0.
// Its output goes nowhere: a process orphaned by a test program that died
// would otherwise keep ctest waiting for the end of that output. With
// ownGroup it runs in a process group of its own, so that a server that
// signals its group on the way out (smbd does) does not reach the test program.
inline pid_t SpawnQuietProcess(const std::string& program, std::vector<std::string> arguments, bool ownGroup) {
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return spawned == 0 ? pid : 0;
}

// Starts program as SpawnQuietProcess does, in a group of its own, and waits
// until it accepts connections on port; its process id, or 0 when it ended
// before (the port taken, a bad configuration) or did not answer within timeout.
inline pid_t SpawnLoopbackServer(const std::string& program, std::vector<std::string> arguments, unsigned port,
                                 std::chrono::seconds timeout) {
  const pid_t pid = SpawnQuietProcess(program, std::move(arguments), true);
  if (pid == 0) return 0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return 0;
    if (LoopbackPortAccepts(port)) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return 0;
}

// Ends a server that SpawnLoopbackServer started, with the processes of its
// group, and waits for it.
inline void StopLoopbackServer(pid_t pid) {
  if (pid <= 0) return;
  ::kill(-pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

}  // namespace qel::testing
