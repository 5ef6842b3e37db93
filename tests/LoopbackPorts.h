#pragma once
// Ports on 127.0.0.1 for the servers that tests start themselves.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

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

}  // namespace qel::testing
