#pragma once
// One running instance per user and application title. The first start holds
// an flock on a lock file and listens on a Unix-domain socket, both in a
// folder only this user can enter; a later start finds the lock taken and
// sends its command line through the socket instead of opening a window.
//
// Wire format of one hand-over: a 4-byte little-endian byte count, then that
// many bytes: the text in UTF-16LE followed by one zero code unit, so the
// count is (n + 1) * 2 for a text of n code units. The receiver answers one
// byte: 1 when it took the text, 0 when it refused it.
//
// The socket only ever talks to processes of this user: the folder is 0700
// and the receiver checks the peer's uid (SO_PEERCRED) before it reads. A
// payload that is too large, cut short or of odd length is refused.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace qel::platform {

// The largest payload a receiver reads; a command line is far shorter.
inline constexpr std::size_t kHandOverMaxPayloadBytes = 256 * 1024;
// How long a sender waits for the running instance, and a receiver for a client.
inline constexpr std::chrono::milliseconds kHandOverTimeout{5000};

// The payload of a text (UTF-8 in, UTF-16LE with terminator out), without
// the byte count in front.
[[nodiscard]] std::string EncodeHandOverPayload(std::string_view pText);
// The byte count and the payload, as a sender writes them.
[[nodiscard]] std::string FrameHandOverPayload(std::string_view pPayload);
// The text of a payload, or none when it is refused: larger than
// kHandOverMaxPayloadBytes, empty, of odd length, or not ending in the zero
// code unit. The text ends at its first zero code unit.
[[nodiscard]] std::optional<std::string> DecodeHandOverPayload(std::string_view pPayload);

enum class TSingleInstanceRole {
  First,         // this process holds the lock and receives hand-overs
  AnotherRuns,   // the lock is held by a running instance
  Unavailable,   // no lock could be set up (no private folder, name too long, ...)
};

class TSingleInstanceGuard {
 public:
  // The folder: $XDG_RUNTIME_DIR/<title>-<user>, or, without a usable runtime
  // folder, /tmp/<title>-<uid>; either is created 0700 and must be a real
  // folder owned by this user.
  explicit TSingleInstanceGuard(std::string_view pApplicationTitle);
  ~TSingleInstanceGuard();
  TSingleInstanceGuard(const TSingleInstanceGuard&) = delete;
  TSingleInstanceGuard& operator=(const TSingleInstanceGuard&) = delete;

  // Takes the lock; as first instance also opens the listening socket.
  // Decides once; later calls answer the same.
  TSingleInstanceRole Acquire();
  [[nodiscard]] TSingleInstanceRole Role() const noexcept { return fRole; }

  // Sends the text to the running instance; only after Acquire answered
  // AnotherRuns. True when the instance took it within pTimeout.
  [[nodiscard]] bool HandOver(std::string_view pText, std::chrono::milliseconds pTimeout = kHandOverTimeout) const;

  // Receives hand-overs on a thread of the guard until the guard goes; only
  // as first instance (false otherwise, or when already receiving). The
  // callback runs on that thread with each accepted text.
  using TReceiver = std::function<void(std::string pText)>;
  bool StartReceiving(TReceiver pReceiver);

  [[nodiscard]] const std::string& Folder() const noexcept { return fFolder; }
  [[nodiscard]] const std::string& SocketPath() const noexcept { return fSocketPath; }
  // Why Acquire answered Unavailable.
  [[nodiscard]] const std::string& Failure() const noexcept { return fFailure; }

 private:
  void ReceiveLoop();
  void ServeClient(int pClient) const;

  std::string fFolder;
  std::string fLockPath;
  std::string fSocketPath;
  std::string fFailure;
  TSingleInstanceRole fRole = TSingleInstanceRole::Unavailable;
  bool fDecided = false;
  int fLockFile = -1;
  int fListener = -1;
  int fStopEvent = -1;
  TReceiver fReceiver;
  std::thread fThread;
};

}  // namespace qel::platform
