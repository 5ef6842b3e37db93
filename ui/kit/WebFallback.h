#pragma once
// The window that shows a web page when no browser engine is at hand: the
// page is fetched over HTTP on a worker and shown in an HTML label once it
// arrives, so the window is on screen at once and the GUI thread never
// waits on the network. A failed fetch shows "Error: " and the reason.
// GUI thread only.

#include <cstddef>
#include <memory>
#include <string>

#include <QtWidgets/QDialog>

namespace qel {

class THtmlLabel;

class TQelWebFallback : public QDialog {
 public:
  // A quarter of the screen wide, a third high, centred on it.
  explicit TQelWebFallback(QWidget* parent = nullptr);
  ~TQelWebFallback() override;

  // A window without owner showing the page under the caption: modal for
  // the call, or shown without waiting and freed when the user closes it.
  static void CreateDialog(const std::string& url, const std::string& caption, bool showModal);

  // Starts fetching the page; the label gets its text when the answer or
  // the error arrives. A later call wins over an earlier one still under way.
  void LoadUrl(const std::string& url);

  [[nodiscard]] THtmlLabel& Label() const { return *fLabel; }

 private:
  struct TFetch;

  THtmlLabel* fLabel;
  // The fetch under way; the worker holds it too and hands its text back
  // only while it is still this window's.
  std::shared_ptr<TFetch> fFetch;
};

// Whether the address is a web page (http or https) on the maker's domain
// or one of its sub-domains, which the default browser shows rather than
// the fallback window. The parsed host is compared, case ignored, so that
// "https://tolvane.com.example.net" or a user name "tolvane.com@" does not
// pass for the maker's page; false for an empty domain or an address that
// does not parse.
[[nodiscard]] bool IsMakersWebAddress(const std::string& address, const std::string& domain);

// The most characters of a page that the window takes.
inline constexpr std::size_t kWebFallbackMaxPageLength = 4 * 1024 * 1024;

}  // namespace qel
