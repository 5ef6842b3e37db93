#pragma once
// Desktop notifications ("toasts"): a short title and message shown by the
// desktop's notification service (org.freedesktop.Notifications over the
// session bus). Fire and forget: the call is asynchronous and nothing happens
// when there is no bus or no service.

#include <functional>
#include <string>

namespace qel {

struct TNotificationRequest {
  std::string Title;
  std::string Message;
  bool WithSound = false;
};

class TQELNotification {
 public:
  TQELNotification() = delete;

  // Shows the notification; with pOnlyIfInBackground only while no window
  // of the program is active. Any thread: the work is queued to the GUI
  // thread, the caller never waits.
  static void Notify(const std::string& pTitle, const std::string& pMessage, bool pSoundEnabled,
                     bool pOnlyIfInBackground);

  // Whether a notification is shown, given whether the program is active.
  [[nodiscard]] static bool ShouldShow(bool pOnlyIfInBackground, bool pApplicationActive) noexcept;

  // Where shown notifications go; empty brings the desktop's service back.
  using TSender = std::function<void(const TNotificationRequest& pRequest)>;
  static void SetSender(TSender pSender);
};

}  // namespace qel
