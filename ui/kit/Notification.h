#pragma once
// Desktop notifications ("toasts"): a short title and message shown by the
// desktop's notification service (org.freedesktop.Notifications over the
// session bus). Fire and forget: the call is asynchronous. Where there is no
// bus or the service refuses, a request with sound beeps instead. Nothing at
// all happens while the options forbid notifications.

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
  // of the program is active (then only the beep, with sound). Any thread:
  // the work is queued to the GUI thread, the caller never waits, and a
  // request from another thread is shown only in the background.
  static void Notify(const std::string& pTitle, const std::string& pMessage, bool pSoundEnabled,
                     bool pOnlyIfInBackground);

  // Whether a notification is shown, given whether the program is active.
  [[nodiscard]] static bool ShouldShow(bool pOnlyIfInBackground, bool pApplicationActive) noexcept;

  // Where shown notifications go; empty brings the desktop's service back.
  using TSender = std::function<void(const TNotificationRequest& pRequest)>;
  static void SetSender(TSender pSender);
  // The beep that stands in for a notification; empty: QApplication::beep.
  static void SetBeep(std::function<void()> pBeep);
};

}  // namespace qel
