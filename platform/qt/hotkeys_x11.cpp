#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form.hpp"
#include "form_impl.hpp"
#include "hotkey.hpp"
#include "hotkey_press.hpp"
#include "hotkey_sentences.hpp"
#include "hotkeys_qt.hpp"
#include "report.hpp"
#include "x11.hpp"

namespace platform {
namespace {

constexpr xcb_keysym_t kKeysymF1 = 0xffbe;
constexpr xcb_keysym_t kKeysymNumLock = 0xff7f;
constexpr xcb_keysym_t kKeysymScrollLock = 0xff14;
constexpr std::uint8_t kBadAccess = 10;
// The kinds of XKB event that say the keyboard's map changed (the XKB protocol's numbers; its
// xcb header does not compile as C++).
constexpr std::uint8_t kXkbNewKeyboardNotify = 0;
constexpr std::uint8_t kXkbMapNotify = 1;

// The X protocol's modifier bit for each modifier flag.
constexpr std::array<std::pair<std::uint32_t, std::uint16_t>, 4> kX11Modifiers{{
    {MOD_CONTROL, XCB_MOD_MASK_CONTROL},
    {MOD_ALT, XCB_MOD_MASK_1},
    {MOD_SHIFT, XCB_MOD_MASK_SHIFT},
    {MOD_WIN, XCB_MOD_MASK_4},
}};

std::uint16_t ToX11Modifiers(std::uint32_t modifiers) {
  std::uint16_t mask = 0;
  for (const auto& [flag, x11Mask] : kX11Modifiers) {
    if ((modifiers & flag) != 0) {
      mask = static_cast<std::uint16_t>(mask | x11Mask);
    }
  }
  return mask;
}

// The keyboard's map as the server has it: the keysyms of every keycode, first the plain one.
class KeyboardMap {
 public:
  // Asks for the map; the answer is read when first needed, so other requests can go with it.
  explicit KeyboardMap(xcb_connection_t* connection)
      : connection_(connection),
        first_(xcb_get_setup(connection)->min_keycode),
        cookie_(xcb_get_keyboard_mapping(
            connection, first_,
            static_cast<std::uint8_t>(xcb_get_setup(connection)->max_keycode - first_ + 1))) {}

  // The first key that produces `keysym`, at any level; nothing if none does.
  std::optional<xcb_keycode_t> KeycodeOf(xcb_keysym_t keysym) {
    const std::span<const xcb_keysym_t> keysyms = Keysyms();
    for (std::size_t i = 0; i < keysyms.size(); ++i) {
      if (keysyms[i] == keysym) {
        return static_cast<xcb_keycode_t>(first_ + (i / perKeycode_));
      }
    }
    return std::nullopt;
  }

  // The keysym the key produces without modifiers.
  xcb_keysym_t PlainKeysym(xcb_keycode_t keycode) {
    const std::span<const xcb_keysym_t> keysyms = Keysyms();
    const std::size_t at = static_cast<std::size_t>(keycode - first_) * perKeycode_;
    return keycode >= first_ && at < keysyms.size() ? keysyms[at] : XCB_NO_SYMBOL;
  }

 private:
  std::span<const xcb_keysym_t> Keysyms() {
    if (cookie_) {
      reply_.reset(xcb_get_keyboard_mapping_reply(connection_, *cookie_, nullptr));
      cookie_.reset();
      perKeycode_ = reply_ != nullptr ? std::max<std::size_t>(reply_->keysyms_per_keycode, 1) : 1;
    }
    if (reply_ == nullptr) {
      return {};
    }
    return {xcb_get_keyboard_mapping_keysyms(reply_.get()),
            static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(reply_.get()))};
  }

  xcb_connection_t* connection_;
  xcb_keycode_t first_;
  std::optional<xcb_get_keyboard_mapping_cookie_t> cookie_;
  XcbReply<xcb_get_keyboard_mapping_reply_t> reply_{nullptr, &std::free};
  std::size_t perKeycode_ = 1;
};

// Global hot keys as passive key grabs on every root window of the display. A grab is made on
// the key's keycode, so it follows the key whenever the keyboard's map changes. The keys a form
// registers before its window is first shown are grabbed just after: the window's map request
// goes to the server ahead of the grabs and the waits for their answers.
class X11HotKeys final : public QAbstractNativeEventFilter, public HotKeyBackend {
 public:
  X11HotKeys(TForm& form, xcb_connection_t* connection) : form_(form), connection_(connection) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem != 0;
         xcb_screen_next(&it)) {
      roots_.push_back(it.data->root);
    }
    if (const QWidget* window = form.Native().widget.get();
        window == nullptr || window->isVisible()) {
      Start();
    }
  }

  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  ~X11HotKeys() override {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    for (const Grab& grab : grabs_) {
      if (Held(grab)) {
        Ungrab(grab, locks_);
      }
    }
    xcb_flush(connection_);
  }

  bool Register(const HotKey& key) override {
    Grab grab{};
    grab.key = key;
    grab.keysym = kKeysymF1 + FunctionKeyOffset(key.VirtualKey);
    grab.x11Modifiers = ToX11Modifiers(key.Modifiers);
    if (keyboard_ == nullptr) {
      HotKeysOf(form_).SetHold(key.Id, HotKeyHold::kPending);
      waiting_.push_back(grab);
      return true;
    }
    return Take(grab);
  }

  void WindowShown() override {
    if (keyboard_ != nullptr) {
      return;
    }
    Start();
    for (Grab& grab : std::exchange(waiting_, {})) {
      Take(grab);
    }
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    if (eventType != "xcb_generic_event_t") {
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = static_cast<std::uint8_t>(event->response_type & 0x7fU);
    if (IsKeymapChange(type, message)) {
      FollowKeymap();
      return false;
    }
    if (type != XCB_KEY_PRESS) {
      return false;
    }
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    const auto modifiers = static_cast<std::uint16_t>(press->state & kModifierMask & ~locks_);
    const auto grab = std::find_if(grabs_.begin(), grabs_.end(), [&](const Grab& g) {
      return g.keycode == press->detail && g.x11Modifiers == modifiers && Held(g);
    });
    if (grab == grabs_.end()) {
      return false;
    }
    PressHotKey(form_, grab->key.Id, HotKeySource::kSystem);
    return true;
  }

 private:
  struct Grab {
    HotKey key;
    xcb_keysym_t keysym;
    xcb_keycode_t keycode;  // where the grab is while the form's record has the key held
    std::uint16_t x11Modifiers;
  };

  static constexpr std::uint16_t kModifierMask = 0xff;

  // Learns the keyboard's map and starts following its changes.
  void Start() {
    // The three questions go out together, for one wait on the server instead of three.
    // Qt has the XKB extension on this connection: xmodmap's changes arrive as core
    // MappingNotify and XkbMapNotify, a new layout (setxkbmap) as XkbNewKeyboardNotify only.
    constexpr std::string_view kXkb = "XKEYBOARD";
    const xcb_query_extension_cookie_t xkbCookie =
        xcb_query_extension(connection_, static_cast<std::uint16_t>(kXkb.size()), kXkb.data());
    keyboard_ = std::make_unique<KeyboardMap>(connection_);
    const xcb_get_modifier_mapping_cookie_t modifiers = xcb_get_modifier_mapping(connection_);
    const XcbReply<xcb_query_extension_reply_t> xkb(
        xcb_query_extension_reply(connection_, xkbCookie, nullptr), &std::free);
    if (xkb != nullptr && xkb->present != 0) {
      xkbFirstEvent_ = xkb->first_event;
    }
    locks_ = ReadLockMasks(modifiers);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }

  bool Held(const Grab& grab) const {
    const HotKeyRecord* record = HotKeysOf(form_).Find(grab.key.Id);
    return record != nullptr && record->Hold == HotKeyHold::kHeld;
  }

  // Grabs the key and keeps the grab; says why it could not, and is then false.
  bool Take(Grab& grab) {
    const GrabResult result = GrabOnItsKey(grab);
    if (result.hold == HotKeyHold::kTaken) {
      ReportTakenHotKeys(form_, {grab.key.Id}, result.line);
      return false;
    }
    if (result.hold != HotKeyHold::kHeld) {
      Report(result.line);
      return false;
    }
    grabs_.push_back(grab);
    return true;
  }

  bool IsKeymapChange(std::uint8_t type, const void* message) const {
    if (type == XCB_MAPPING_NOTIFY) {
      return static_cast<const xcb_mapping_notify_event_t*>(message)->request !=
             XCB_MAPPING_POINTER;
    }
    if (xkbFirstEvent_ == 0 || type != xkbFirstEvent_) {
      return false;
    }
    // Every XKB event has its kind in the second byte.
    const std::uint8_t kind = static_cast<const xcb_generic_event_t*>(message)->pad0;
    return kind == kXkbNewKeyboardNotify || kind == kXkbMapNotify;
  }

  // Moves every grab to the key that now produces its keysym, under the lock modifiers as they
  // are now mapped. A key that is no longer on the keyboard, or whose new keycode another
  // program holds, is reported once and taken again when a later change brings it back.
  void FollowKeymap() {
    keyboard_ = std::make_unique<KeyboardMap>(connection_);
    const std::uint16_t oldLocks = locks_;
    locks_ = ReadLockMasks(xcb_get_modifier_mapping(connection_));
    for (Grab& grab : grabs_) {
      const bool wasHeld = Held(grab);
      if (wasHeld && grab.keycode == keyboard_->KeycodeOf(grab.keysym) && locks_ == oldLocks) {
        continue;
      }
      if (wasHeld) {
        Ungrab(grab, oldLocks);
      }
      const GrabResult result = GrabOnItsKey(grab);
      if (result.hold != HotKeyHold::kHeld && wasHeld) {
        Report(result.line);
      }
    }
    xcb_flush(connection_);
  }

  // How a grab went: the key's hold, and the line that says why where it is not held.
  struct GrabResult {
    HotKeyHold hold = HotKeyHold::kHeld;
    std::string line;
  };

  // Grabs the key that now produces grab's keysym, and records how the key stands.
  GrabResult GrabOnItsKey(Grab& grab) {
    GrabResult result = TryGrabOnItsKey(grab);
    HotKeysOf(form_).SetHold(grab.key.Id, result.hold);
    return result;
  }

  GrabResult TryGrabOnItsKey(Grab& grab) {
    const std::string name = HotKeyName(grab.key);
    const std::optional<xcb_keycode_t> keycode = keyboard_->KeycodeOf(grab.keysym);
    if (!keycode.has_value()) {
      return {HotKeyHold::kUnavailable, MissingKeyText(name)};
    }
    grab.keycode = *keycode;
    const std::uint8_t refusal = TryGrab(grab);
    if (refusal == kBadAccess) {
      return {HotKeyHold::kTaken, TakenHotKeysLine(form_, {name})};
    }
    if (refusal != 0) {
      return {HotKeyHold::kUnavailable, RefusedGrabText(name, refusal)};
    }
    return {};
  }

  // Every combination of the lock modifiers that are on a modifier bit of their own.
  static std::vector<std::uint16_t> LockCombinations(std::uint16_t locks) {
    std::vector<std::uint16_t> masks;
    for (std::uint16_t bit = 1; bit != 0 && bit <= kModifierMask;
         bit = static_cast<std::uint16_t>(bit << 1U)) {
      if ((locks & bit) != 0) {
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
      for (const std::uint16_t locks : LockCombinations(locks_)) {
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
      Ungrab(grab, locks_);
      xcb_flush(connection_);
    }
    return refusal;
  }

  void Ungrab(const Grab& grab, std::uint16_t lockMasks) {
    for (const xcb_window_t root : roots_) {
      for (const std::uint16_t locks : LockCombinations(lockMasks)) {
        xcb_ungrab_key(connection_, grab.keycode, root,
                       static_cast<std::uint16_t>(grab.x11Modifiers | locks));
      }
    }
  }

  // Which modifier bits CapsLock, NumLock and ScrollLock are on, from the server's answer to
  // `request`.
  std::uint16_t ReadLockMasks(xcb_get_modifier_mapping_cookie_t request) const {
    std::uint16_t locks = XCB_MOD_MASK_LOCK;
    const XcbReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(connection_, request, nullptr), &std::free);
    if (map == nullptr) {
      return locks;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
      for (int k = 0; k < perModifier; ++k) {
        const xcb_keycode_t code = codes[(modifier * perModifier) + k];
        if (code == 0) {
          continue;
        }
        const xcb_keysym_t sym = keyboard_->PlainKeysym(code);
        if (sym == kKeysymNumLock || sym == kKeysymScrollLock) {
          locks = static_cast<std::uint16_t>(locks | (1U << static_cast<unsigned>(modifier)));
        }
      }
    }
    return locks;
  }

  TForm& form_;
  xcb_connection_t* connection_;
  // From Start() on.
  std::unique_ptr<KeyboardMap> keyboard_;
  std::vector<xcb_window_t> roots_;
  std::uint16_t locks_ = 0;
  std::uint8_t xkbFirstEvent_ = 0;
  std::vector<Grab> grabs_;
  // Until the window is first shown (and the keyboard's map is read): the keys registered, not
  // grabbed yet.
  std::vector<Grab> waiting_;
};

}  // namespace

std::unique_ptr<HotKeyBackend> MakeX11HotKeys(TForm& form, xcb_connection_t* connection) {
  return std::make_unique<X11HotKeys>(form, connection);
}

}  // namespace platform
