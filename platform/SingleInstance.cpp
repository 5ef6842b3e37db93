#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "regfile/RegistryText.h"

namespace qel::platform {

namespace {

using TSingleInstanceClock = std::chrono::steady_clock;

// Letters, digits, ".", "_" and "-" stay; anything else (a "/" above all)
// becomes "_", so the name is one harmless path component.
std::string SingleInstanceNamePart(std::string_view pText) {
  std::string name;
  for (const char c : pText) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    name.push_back(plain ? c : '_');
  }
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  return name;
}

void SingleInstanceClose(int& pHandle) noexcept {
  if (pHandle >= 0) ::close(pHandle);
  pHandle = -1;
}

// Waits until the handle is ready for the events or the deadline passes.
bool SingleInstanceWait(int pHandle, short pEvents, TSingleInstanceClock::time_point pDeadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(pDeadline - TSingleInstanceClock::now()).count();
    if (left <= 0) return false;
    pollfd entry{pHandle, pEvents, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready > 0) return (entry.revents & (pEvents | POLLHUP | POLLERR)) != 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Reads exactly pSize bytes from a non-blocking handle before the deadline.
bool SingleInstanceReadAll(int pHandle, char* pBuffer, std::size_t pSize, TSingleInstanceClock::time_point pDeadline) {
  std::size_t done = 0;
  while (done < pSize) {
    const ssize_t got = ::recv(pHandle, pBuffer + done, pSize - done, 0);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      continue;
    }
    if (got == 0) return false;  // the peer closed early
    if (errno == EINTR) continue;
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !SingleInstanceWait(pHandle, POLLIN, pDeadline)) return false;
  }
  return true;
}

bool SingleInstanceWriteAll(int pHandle, std::string_view pData, TSingleInstanceClock::time_point pDeadline) {
  std::size_t done = 0;
  while (done < pData.size()) {
    const ssize_t put = ::send(pHandle, pData.data() + done, pData.size() - done, MSG_NOSIGNAL);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && SingleInstanceWait(pHandle, POLLOUT, pDeadline))
      continue;
    return false;
  }
  return true;
}

std::uint32_t SingleInstanceReadCount(const std::array<char, 4>& pBytes) {
  std::uint32_t count = 0;
  for (std::size_t i = 4; i-- > 0;) count = (count << 8) | static_cast<unsigned char>(pBytes[i]);
  return count;
}

bool SingleInstanceAddress(const std::string& pPath, sockaddr_un& pAddress) {
  pAddress = {};
  pAddress.sun_family = AF_UNIX;
  if (pPath.size() >= sizeof(pAddress.sun_path)) return false;
  std::memcpy(pAddress.sun_path, pPath.c_str(), pPath.size() + 1);
  return true;
}

}  // namespace

std::string EncodeHandOverPayload(std::string_view pText) {
  const std::vector<std::uint8_t> bytes = Utf8ToUtf16LeBytes(pText);
  std::string payload(bytes.begin(), bytes.end());
  payload.append(2, '\0');
  return payload;
}

std::string FrameHandOverPayload(std::string_view pPayload) {
  const auto count = static_cast<std::uint32_t>(pPayload.size());
  std::string frame;
  for (int shift = 0; shift < 32; shift += 8) frame.push_back(static_cast<char>((count >> shift) & 0xFF));
  frame.append(pPayload);
  return frame;
}

std::optional<std::string> DecodeHandOverPayload(std::string_view pPayload) {
  if (pPayload.empty() || pPayload.size() > kHandOverMaxPayloadBytes || pPayload.size() % 2 != 0) return std::nullopt;
  if (pPayload[pPayload.size() - 2] != '\0' || pPayload.back() != '\0') return std::nullopt;
  // The text ends at the first zero unit.
  std::size_t end = 0;
  while (pPayload[end] != '\0' || pPayload[end + 1] != '\0') end += 2;
  return Utf16LeBytesToUtf8(std::span(reinterpret_cast<const std::uint8_t*>(pPayload.data()), end));
}

TSingleInstanceGuard::TSingleInstanceGuard(std::string_view pApplicationTitle) {
  const std::string title = SingleInstanceNamePart(pApplicationTitle);
  const std::uint32_t user = EffectiveUserId();
  if (const std::string runtime = RuntimeFolder(); !runtime.empty()) {
    const auto name = UserNameOf(user);
    fFolder = runtime + "/" + title + "-" + SingleInstanceNamePart(name ? *name : std::to_string(user));
  } else {
    fFolder = "/tmp/" + title + "-" + std::to_string(user);
  }
  fLockPath = fFolder + "/instance.lock";
  fSocketPath = fFolder + "/instance.socket";
}

TSingleInstanceGuard::~TSingleInstanceGuard() {
  if (fThread.joinable()) {
    const std::uint64_t one = 1;
    (void)!::write(fStopEvent, &one, sizeof(one));
    fThread.join();
  }
  SingleInstanceClose(fStopEvent);
  if (fListener >= 0) {
    // Removed while the lock is still held, so that it never removes the
    // socket of an instance that started after this one.
    ::unlink(fSocketPath.c_str());
    SingleInstanceClose(fListener);
  }
  SingleInstanceClose(fLockFile);
}

TSingleInstanceRole TSingleInstanceGuard::Acquire() {
  if (fDecided) return fRole;
  fDecided = true;
  const auto unavailable = [this](std::string pWhy) {
    fFailure = std::move(pWhy);
    SingleInstanceClose(fListener);
    SingleInstanceClose(fLockFile);
    return fRole = TSingleInstanceRole::Unavailable;
  };
  if (const std::uint32_t error = CreatePrivateFolder(fFolder); error != winerror::ERROR_SUCCESS)
    return unavailable("no private folder " + fFolder + ": " + SystemErrorText(error));
  fLockFile = ::open(fLockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fLockFile < 0) return unavailable("cannot open " + fLockPath + ": " + std::strerror(errno));
  while (::flock(fLockFile, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      SingleInstanceClose(fLockFile);
      return fRole = TSingleInstanceRole::AnotherRuns;
    }
    return unavailable("cannot lock " + fLockPath + ": " + std::strerror(errno));
  }
  sockaddr_un address{};
  if (!SingleInstanceAddress(fSocketPath, address)) return unavailable("socket path too long: " + fSocketPath);
  // A socket left by an instance that ended without removing it; the lock
  // says nobody listens there.
  ::unlink(fSocketPath.c_str());
  fListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fListener < 0 || ::bind(fListener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(fListener, 8) != 0)
    return unavailable("cannot listen on " + fSocketPath + ": " + std::strerror(errno));
  return fRole = TSingleInstanceRole::First;
}

bool TSingleInstanceGuard::HandOver(std::string_view pText, std::chrono::milliseconds pTimeout) const {
  if (fRole != TSingleInstanceRole::AnotherRuns) return false;
  const std::string frame = FrameHandOverPayload(EncodeHandOverPayload(pText));
  if (frame.size() - 4 > kHandOverMaxPayloadBytes) return false;
  sockaddr_un address{};
  if (!SingleInstanceAddress(fSocketPath, address)) return false;
  const auto deadline = TSingleInstanceClock::now() + pTimeout;
  int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (connection < 0) return false;
  bool taken = false;
  for (;;) {
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
      taken = true;
      break;
    }
    if (errno == EINTR) continue;
    // A full queue of the listener: try again until the deadline.
    if (errno != EAGAIN || TSingleInstanceClock::now() >= deadline) break;
    SleepMilliseconds(20);
  }
  if (taken) {
    char answer = 0;
    taken = SingleInstanceWriteAll(connection, frame, deadline) &&
            SingleInstanceReadAll(connection, &answer, 1, deadline) && answer == 1;
  }
  SingleInstanceClose(connection);
  return taken;
}

bool TSingleInstanceGuard::StartReceiving(TReceiver pReceiver) {
  if (fRole != TSingleInstanceRole::First || fThread.joinable() || !pReceiver) return false;
  fStopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fStopEvent < 0) return false;
  fReceiver = std::move(pReceiver);
  fThread = std::thread([this] { ReceiveLoop(); });
  return true;
}

void TSingleInstanceGuard::ReceiveLoop() {
  for (;;) {
    std::array<pollfd, 2> entries{pollfd{fListener, POLLIN, 0}, pollfd{fStopEvent, POLLIN, 0}};
    if (::poll(entries.data(), entries.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[1].revents != 0) return;
    if ((entries[0].revents & POLLIN) == 0) continue;
    int client = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) continue;
    ServeClient(client);
    SingleInstanceClose(client);
  }
}

void TSingleInstanceGuard::ServeClient(int pClient) const {
  const auto deadline = TSingleInstanceClock::now() + kHandOverTimeout;
  const auto answer = [pClient, deadline](bool pTaken) {
    const char byte = pTaken ? 1 : 0;
    (void)SingleInstanceWriteAll(pClient, std::string_view(&byte, 1), deadline);
  };
  // Only processes of this user may drive the window.
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (::getsockopt(pClient, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer) ||
      peer.uid != ::geteuid())
    return answer(false);
  std::array<char, 4> countBytes{};
  if (!SingleInstanceReadAll(pClient, countBytes.data(), countBytes.size(), deadline)) return answer(false);
  const std::uint32_t count = SingleInstanceReadCount(countBytes);
  if (count == 0 || count > kHandOverMaxPayloadBytes || count % 2 != 0) return answer(false);
  std::string payload(count, '\0');
  if (!SingleInstanceReadAll(pClient, payload.data(), payload.size(), deadline)) return answer(false);
  auto text = DecodeHandOverPayload(payload);
  if (!text) return answer(false);
  try {
    fReceiver(std::move(*text));
  } catch (...) {
    // The receiver's failure is its own; the thread keeps serving.
    return answer(false);
  }
  answer(true);
}

}  // namespace qel::platform
