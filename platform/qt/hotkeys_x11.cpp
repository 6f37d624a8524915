#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "form.hpp"
#include "form_impl.hpp"
#include "hotkeys.hpp"
#include "hotkeys_qt.hpp"
#include "report.hpp"

namespace platform {
namespace {

constexpr xcb_keysym_t kKeysymF1 = 0xffbe;
constexpr xcb_keysym_t kKeysymNumLock = 0xff7f;
constexpr xcb_keysym_t kKeysymScrollLock = 0xff14;
constexpr std::uint8_t kBadAccess = 10;

std::uint16_t ToX11Modifiers(std::uint32_t modifiers) {
  std::uint16_t mask = 0;
  if ((modifiers & MOD_ALT) != 0) {
    mask |= XCB_MOD_MASK_1;
  }
  if ((modifiers & MOD_CONTROL) != 0) {
    mask |= XCB_MOD_MASK_CONTROL;
  }
  if ((modifiers & MOD_SHIFT) != 0) {
    mask |= XCB_MOD_MASK_SHIFT;
  }
  if ((modifiers & MOD_WIN) != 0) {
    mask |= XCB_MOD_MASK_4;
  }
  return mask;
}

// Global hot keys as passive key grabs on every root window of the display.
class X11HotKeys final : public QAbstractNativeEventFilter, public HotKeyBackend {
 public:
  X11HotKeys(TForm& form, xcb_connection_t* connection)
      : form_(form), connection_(connection), symbols_(xcb_key_symbols_alloc(connection)) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem != 0;
         xcb_screen_next(&it)) {
      roots_.push_back(it.data->root);
    }
    ReadLockMasks();
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  ~X11HotKeys() override {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    for (const Grab& grab : grabs_) {
      Ungrab(grab);
    }
    xcb_flush(connection_);
    xcb_key_symbols_free(symbols_);
  }

  bool Register(int id, std::uint32_t modifiers, std::uint32_t virtualKey) override {
    if (virtualKey < VK_F1 || virtualKey > VK_F24) {
      Report("cannot register a hot key for virtual key " + std::to_string(virtualKey));
      return false;
    }
    const xcb_keysym_t keysym = kKeysymF1 + (virtualKey - VK_F1);
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> keycodes(
        xcb_key_symbols_get_keycode(symbols_, keysym), &std::free);
    if (keycodes == nullptr || *keycodes == XCB_NO_SYMBOL) {
      Report(HotKeyName(modifiers, virtualKey) + " is not on this keyboard");
      return false;
    }
    const Grab grab{id, modifiers, virtualKey, keycodes.get()[0], ToX11Modifiers(modifiers)};
    const std::uint8_t refusal = TryGrab(grab);
    if (refusal == kBadAccess) {
      Report(TakenHotKeysText({HotKeyName(modifiers, virtualKey)}));
      NoticeTakenHotKey(form_.Native(), HotKeyName(modifiers, virtualKey));
      return false;
    }
    if (refusal != 0) {
      Report("the X server refused to grab " + HotKeyName(modifiers, virtualKey) + " (X error " +
             std::to_string(refusal) + ")");
      return false;
    }
    grabs_.push_back(grab);
    return true;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    if (eventType != "xcb_generic_event_t") {
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7fU) != XCB_KEY_PRESS) {
      return false;
    }
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    const auto modifiers = static_cast<std::uint16_t>(press->state & kModifierMask & ~locks_);
    for (const Grab& grab : grabs_) {
      if (grab.keycode == press->detail && grab.x11Modifiers == modifiers) {
        TMessage hotKey{WM_HOTKEY, static_cast<std::uintptr_t>(grab.id),
                        static_cast<std::intptr_t>((grab.virtualKey << 16U) | grab.modifiers), 0};
        form_.Dispatch(hotKey);
        return true;
      }
    }
    return false;
  }

 private:
  struct Grab {
    int id;
    std::uint32_t modifiers;
    std::uint32_t virtualKey;
    xcb_keycode_t keycode;
    std::uint16_t x11Modifiers;
  };

  static constexpr std::uint16_t kModifierMask = 0xff;

  // Every combination of the lock modifiers that are on a modifier bit of their own.
  std::vector<std::uint16_t> LockCombinations() const {
    std::vector<std::uint16_t> masks;
    for (std::uint16_t bit = 1; bit != 0 && bit <= kModifierMask;
         bit = static_cast<std::uint16_t>(bit << 1U)) {
      if ((locks_ & bit) != 0) {
        masks.push_back(bit);
      }
    }
    std::vector<std::uint16_t> combinations{0};
    for (const std::uint16_t mask : masks) {
      const std::size_t count = combinations.size();
      for (std::size_t i = 0; i < count; ++i) {
        combinations.push_back(static_cast<std::uint16_t>(combinations[i] | mask));
      }
    }
    return combinations;
  }

  // X matches a grab's modifiers exactly, so a key grabbed plainly would not fire with NumLock
  // or CapsLock on: grab it once for every state of the locks. Returns the X error code of the
  // first refusal, 0 when every grab was granted.
  std::uint8_t TryGrab(const Grab& grab) {
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_window_t root : roots_) {
      for (const std::uint16_t locks : LockCombinations()) {
        cookies.push_back(xcb_grab_key_checked(
            connection_, 0, root, static_cast<std::uint16_t>(grab.x11Modifiers | locks),
            grab.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
      }
    }
    std::uint8_t refusal = 0;
    for (const xcb_void_cookie_t cookie : cookies) {
      std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
          xcb_request_check(connection_, cookie), &std::free);
      if (error != nullptr && refusal == 0) {
        refusal = error->error_code;
      }
    }
    if (refusal != 0) {
      // Leave nothing of a half-done grab behind.
      Ungrab(grab);
      xcb_flush(connection_);
    }
    return refusal;
  }

  void Ungrab(const Grab& grab) {
    for (const xcb_window_t root : roots_) {
      for (const std::uint16_t locks : LockCombinations()) {
        xcb_ungrab_key(connection_, grab.keycode, root,
                       static_cast<std::uint16_t>(grab.x11Modifiers | locks));
      }
    }
  }

  // Which modifier bits CapsLock, NumLock and ScrollLock are on, from the server's map.
  void ReadLockMasks() {
    locks_ = XCB_MOD_MASK_LOCK;
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr),
        &std::free);
    if (map == nullptr) {
      return;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
      for (int k = 0; k < perModifier; ++k) {
        const xcb_keycode_t code = codes[(modifier * perModifier) + k];
        if (code == 0) {
          continue;
        }
        const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols_, code, 0);
        if (sym == kKeysymNumLock || sym == kKeysymScrollLock) {
          locks_ = static_cast<std::uint16_t>(locks_ | (1U << static_cast<unsigned>(modifier)));
        }
      }
    }
  }

  TForm& form_;
  xcb_connection_t* connection_;
  xcb_key_symbols_t* symbols_;
  std::vector<xcb_window_t> roots_;
  std::uint16_t locks_ = 0;
  std::vector<Grab> grabs_;
};

}  // namespace

std::unique_ptr<HotKeyBackend> MakeX11HotKeys(TForm& form, xcb_connection_t* connection) {
  return std::make_unique<X11HotKeys>(form, connection);
}

}  // namespace platform
