/*
 * Listens for one hotkey over an X connection of its own. Register builds a listener, connects it,
 * then either grabs the key with each lock-state mask or selects raw key events for the double
 * Ctrl press, and starts the thread last. That thread sleeps in poll on the X socket and a stop
 * pipe, and passes each event to Handle, which decides whether to run the callback. The listener's
 * fields have no lock: they are filled before the thread starts and changed from outside only
 * after it has been joined.
 */
#include "platform/GlobalHotkey.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include "platform/GlobalHotkeyDoubleCtrl.h"
#include "platform/GlobalHotkeyKeys.h"

namespace qel::platform {

namespace {

// xcb hands out replies, errors, events and keycode lists as malloc'ed memory that the caller must
// free, so plain delete would be wrong for them.
struct THotkeyFree {
  void operator()(void* p) const noexcept { std::free(p); }  // NOLINT(cppcoreguidelines-no-malloc): xcb replies
};
template <class T>
using THotkeyReply = std::unique_ptr<T, THotkeyFree>;

// A keysym may sit on several keys, so all their keycodes are collected up to the XCB_NO_SYMBOL
// that ends the list. A keysym on no key gives an empty result.
std::vector<xcb_keycode_t> HotkeyKeycodes(xcb_key_symbols_t* syms, const std::uint32_t keysym) {
  std::vector<xcb_keycode_t> result;
  const THotkeyReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(syms, keysym));
  for (const xcb_keycode_t* code = codes.get(); code != nullptr && *code != XCB_NO_SYMBOL; ++code) {
    result.push_back(*code);
  }
  return result;
}

bool HotkeyContains(const std::vector<xcb_keycode_t>& codes, const xcb_keycode_t code) {
  for (const xcb_keycode_t c : codes) {
    if (c == code) {
      return true;
    }
  }
  return false;
}

// The modifier bit that the keyboard map gives NumLock; 0 when none.
std::uint16_t HotkeyNumLockMask(xcb_connection_t* connection, xcb_key_symbols_t* syms) {
  const auto numLockCodes = HotkeyKeycodes(syms, kKeysymNumLock);
  const THotkeyReply<xcb_get_modifier_mapping_reply_t> mapping(
      xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
  if (!mapping || numLockCodes.empty()) {
    return 0;
  }
  const xcb_keycode_t* const codes = xcb_get_modifier_mapping_keycodes(mapping.get());
  const int perModifier = mapping->keycodes_per_modifier;
  // The map has eight rows of perModifier keycodes, and the row number is the modifier's bit
  // number. With 4 codes per row, NumLock found at index 17 is in row 4 (Mod2), which gives 1 << 4
  // = 0x10.
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < perModifier; ++i) {
      if (HotkeyContains(numLockCodes, codes[modifier * perModifier + i])) {
        return static_cast<std::uint16_t>(1U << static_cast<unsigned>(modifier));
      }
    }
  }
  return 0;
}

}  // namespace

// Everything one registration owns. A listener is set up once and thrown away; a new hotkey gets a
// new one. The destructor copes with any stage of setup, so a failed step can simply drop the
// object.
struct TGlobalHotkey::TListener {
  xcb_connection_t* connection = nullptr;
  xcb_key_symbols_t* symbols = nullptr;
  xcb_window_t root = 0;
  int stopPipe[2] = {-1, -1};
  std::thread thread;
  TCallback callback;

  // Key-combination mode.
  std::vector<xcb_keycode_t> grabKeycodes;
  std::vector<std::uint16_t> grabMasks;
  std::uint16_t modifiers = 0;
  std::uint16_t ignoredMask = kXLockMask;

  // Double-Ctrl mode.
  bool doubleCtrl = false;
  std::uint8_t xinputOpcode = 0;
  std::vector<xcb_keycode_t> ctrlKeycodes;
  TDoubleCtrlDetector detector;

  ~TListener() {
    // The thread uses the connection, so it has to end before anything is released. The symbol
    // table belongs to the connection and goes before it.
    Stop();
    if (symbols != nullptr) {
      xcb_key_symbols_free(symbols);
    }
    // xcb_connect returns an object even when connecting failed, and that too must be given to
    // xcb_disconnect.
    if (connection != nullptr) {
      xcb_disconnect(connection);
    }
    for (const int fd : stopPipe) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
  }

  bool Connect() {
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
      return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen that DISPLAY names: for ":0.1" screenNumber is 1 and the iterator moves
    // once.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
      xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
      return false;
    }
    root = screens.data->root;
    symbols = xcb_key_symbols_alloc(connection);
    // Close-on-exec keeps the pipe out of programs started later; non-blocking means the write in
    // Stop cannot hang.
    return symbols != nullptr && ::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) == 0;
  }

  bool Grab(const TXKeyGrab& grab) {
    grabKeycodes = HotkeyKeycodes(symbols, grab.keysym);
    if (grabKeycodes.empty()) {
      return false;
    }
    modifiers = grab.modifiers;
    const std::uint16_t numLock = HotkeyNumLockMask(connection, symbols);
    ignoredMask = static_cast<std::uint16_t>(kXLockMask | numLock);
    const TGrabMasks masks = GrabMasksIgnoringLocks(grab.modifiers, numLock);
    bool ok = true;
    // X matches a grab's modifiers exactly, so the key is grabbed again for each lock state. Two
    // keycodes with four masks, for example, make eight grabs.
    for (const xcb_keycode_t code : grabKeycodes) {
      for (int i = 0; i < masks.count; ++i) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, root, masks.masks[i], code,
                                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        const THotkeyReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
        if (error) {
          ok = false;  // BadAccess: another program holds the combination
        } else {
          grabMasks.push_back(masks.masks[i]);
        }
      }
    }
    // All or nothing: with part of the grabs the hotkey would work or not depending on CapsLock
    // and NumLock.
    if (!ok) {
      Ungrab();
    }
    return ok;
  }

  // Pairs every keycode with every recorded mask, also after a partly failed Grab; releasing a
  // combination that is not held is no error in X. In double-Ctrl mode the lists are empty. The
  // flush sends the requests, which xcb otherwise keeps in its buffer.
  void Ungrab() noexcept {
    for (const xcb_keycode_t code : grabKeycodes) {
      for (const std::uint16_t mask : grabMasks) {
        xcb_ungrab_key(connection, code, root, mask);
      }
    }
    grabMasks.clear();
    xcb_flush(connection);
  }

  bool WatchDoubleCtrl() {
    const xcb_query_extension_reply_t* const extension = xcb_get_extension_data(connection, &xcb_input_id);
    if (extension == nullptr || extension->present == 0) {
      return false;
    }
    xinputOpcode = extension->major_opcode;
    // 2.2: raw events reach the root window whoever has the keyboard focus.
    const THotkeyReply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, 2, 2), nullptr));
    if (!version || version->major_version < 2) {
      return false;
    }
    ctrlKeycodes = HotkeyKeycodes(symbols, kKeysymControlL);
    for (const xcb_keycode_t code : HotkeyKeycodes(symbols, kKeysymControlR)) {
      ctrlKeycodes.push_back(code);
    }
    // The request expects the mask words directly behind the header, so both lie in one struct and
    // mask_len counts the single 32-bit word.
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    const THotkeyReply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.head)));
    doubleCtrl = !error;
    return doubleCtrl;
  }

  void Start() {
    xcb_flush(connection);
    thread = std::thread([this] { Run(); });
  }

  // The byte wakes the poll in Run, and the join waits for a running callback to return. A second
  // call does nothing, which the destructor relies on after Unregister. It must not run on the
  // listener's own thread, since a thread cannot join itself; the callback may therefore not call
  // Register or Unregister.
  void Stop() noexcept {
    if (thread.joinable()) {
      const char byte = 0;
      [[maybe_unused]] const auto written = ::write(stopPipe[1], &byte, 1);
      thread.join();
    }
  }

  void Run() {
    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    while (xcb_connection_has_error(connection) == 0) {
      // Events already read from the socket wait in xcb's queue: take them
      // before sleeping in poll.
      while (const THotkeyReply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
        Handle(*event);
      }
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
        return;
      }
      if ((fds[1].revents & POLLIN) != 0) {
        return;
      }
    }
  }

  void Handle(const xcb_generic_event_t& event) {
    // The top bit only marks events sent by another client; without it the type compares directly.
    const std::uint8_t type = event.response_type & 0x7FU;
    if (type == XCB_KEY_PRESS && !doubleCtrl) {
      const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
      // Keeps the eight modifier bits, dropping the mouse buttons above them, and removes the
      // locks. With NumLock on 0x10, Ctrl pressed under both locks is 0x16, and 0x16 & ~0x12
      // leaves 0x04, plain Ctrl.
      const auto state = static_cast<std::uint16_t>(press.state & 0xFFU & ~ignoredMask);
      if (state == modifiers && HotkeyContains(grabKeycodes, press.detail)) {
        callback();
      }
    } else if (type == XCB_GE_GENERIC && doubleCtrl) {
      const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
      if (generic.extension != xinputOpcode ||
          (generic.event_type != XCB_INPUT_RAW_KEY_PRESS && generic.event_type != XCB_INPUT_RAW_KEY_RELEASE)) {
        return;
      }
      // The release event has the press event's layout.
      const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
      const auto code = static_cast<xcb_keycode_t>(raw.detail);
      // Presses and releases of other keys both land here, and either one spoils the current tap.
      if (!HotkeyContains(ctrlKeycodes, code)) {
        detector.OtherKey();
      } else if (generic.event_type == XCB_INPUT_RAW_KEY_PRESS) {
        detector.CtrlPressed(code);
      } else if (detector.CtrlReleased(code, raw.time)) {
        callback();
      }
    }
  }
};

TGlobalHotkey::TGlobalHotkey() = default;

TGlobalHotkey::~TGlobalHotkey() { Unregister(); }

std::string TGlobalHotkey::X11Unavailability() {
  const char* const display = std::getenv("DISPLAY");  // NOLINT(concurrency-mt-unsafe)
  if (display == nullptr || *display == '\0') {
    return "no X server: DISPLAY is not set";
  }
  const char* const sessionType = std::getenv("XDG_SESSION_TYPE");  // NOLINT(concurrency-mt-unsafe)
  const char* const wayland = std::getenv("WAYLAND_DISPLAY");       // NOLINT(concurrency-mt-unsafe)
  // DISPLAY alone proves little, because a Wayland session usually sets it too for its X
  // compatibility server.
  if ((sessionType != nullptr && std::strcmp(sessionType, "wayland") == 0) ||
      (wayland != nullptr && *wayland != '\0')) {
    return "a Wayland session: programs cannot watch the keyboard of the whole desktop";
  }
  return {};
}

bool TGlobalHotkey::Register(const std::uint16_t pShortcut, TCallback pCallback, const bool pCtrlWithoutModifiers) {
  // The old grab goes first so that it cannot collide with the new one. A Register that fails
  // therefore leaves no hotkey at all.
  Unregister();
  fUnavailableReason = X11Unavailability();
  if (!fUnavailableReason.empty()) {
    return false;
  }
  std::optional<TXKeyGrab> grab;
  if (pShortcut != kDoubleCtrlHotkey) {
    grab = KeyGrabOfShortcut(pShortcut, pCtrlWithoutModifiers);
    // The reason stays empty here and after a failed grab, since an X server was named and only
    // the key was the problem.
    if (!grab) {
      return false;
    }
  }
  auto listener = std::make_unique<TListener>();
  if (!listener->Connect()) {
    fUnavailableReason = "no connection to the X server";
    return false;
  }
  listener->callback = std::move(pCallback);
  if (!(grab ? listener->Grab(*grab) : listener->WatchDoubleCtrl())) {
    return false;
  }
  listener->Start();
  fListener = std::move(listener);
  return true;
}

void TGlobalHotkey::Unregister() noexcept {
  if (fListener) {
    // The thread is joined before Ungrab, which clears a list and uses the connection without a
    // lock.
    fListener->Stop();
    fListener->Ungrab();
    fListener.reset();
  }
}

bool TGlobalHotkey::IsRegistered() const noexcept { return fListener != nullptr; }

}  // namespace qel::platform
