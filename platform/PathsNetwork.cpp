#include "platform/PathsNetwork.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>

namespace qel::platform {

std::string LookupIPv4Address(std::string_view hostName) {
  if (hostName.empty()) return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(std::string(hostName).c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr) return {};
  return text;
}

std::string LookupHostNameOfIPv4(std::string_view address) {
  sockaddr_in socketAddress{};
  socketAddress.sin_family = AF_INET;
  if (::inet_pton(AF_INET, std::string(address).c_str(), &socketAddress.sin_addr) != 1) return {};
  char host[NI_MAXHOST] = {};
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof(socketAddress), host, sizeof(host),
                    nullptr, 0, NI_NAMEREQD) != 0)
    return {};
  return host;
}

}  // namespace qel::platform
