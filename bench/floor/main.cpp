#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>

// The floor of the hot-key path: the least X11 program that grabs F5 and F6 on the root window,
// redraws 16 numbers with a core font and renames itself on F5, and writes the running title
// every 100 ms until F6. No toolkit, one connection, one thread.
namespace {

using Clock = std::chrono::steady_clock;

constexpr xcb_keysym_t kKeysymF5 = 0xffc2;
constexpr xcb_keysym_t kKeysymF6 = 0xffc3;
constexpr int kWidth = 1059;
constexpr int kHeight = 744;
constexpr std::string_view kTitle = "F5刷新F6停止计时";
constexpr std::string_view kRunningTitle = "F5刷新F6停止计时     耗时：";

class Floor {
 public:
  Floor() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) {
      std::fprintf(stderr, "sixteen_floor: cannot open display\n");
      std::exit(1);
    }
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const std::array<std::uint32_t, 2> values{
        screen_->white_pixel, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 380, 62, kWidth,
                      kHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values.data());
    constexpr std::string_view wmClass{"sixteen_floor\0sixteen_floor\0", 28};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, wmClass.size(), wmClass.data());
    name_ = Atom("_NET_WM_NAME");
    utf8_ = Atom("UTF8_STRING");
    SetTitle(kTitle);
    const std::string fontName = "fixed";
    const xcb_font_t font = xcb_generate_id(connection_);
    xcb_open_font(connection_, font, fontName.size(), fontName.data());
    gc_ = xcb_generate_id(connection_);
    const std::array<std::uint32_t, 3> gcValues{screen_->black_pixel, screen_->white_pixel, font};
    xcb_create_gc(connection_, gc_, window_, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT,
                  gcValues.data());
    std::iota(numbers_.begin(), numbers_.end(), 1);
    std::shuffle(numbers_.begin(), numbers_.end(), random_);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
    f5_ = Grab(symbols, kKeysymF5);
    f6_ = Grab(symbols, kKeysymF6);
    xcb_key_symbols_free(symbols);
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
  }

  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;
  ~Floor() { xcb_disconnect(connection_); }

  int Run() {
    for (;;) {
      while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
        Handle(*event);
      }
      if (xcb_connection_has_error(connection_) != 0) {
        return 1;
      }
      Tick();
      xcb_flush(connection_);
      pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
      poll(&descriptor, 1, TimeoutMs());
    }
  }

 private:
  xcb_atom_t Atom(std::string_view name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection_,
                              xcb_intern_atom(connection_, 0, name.size(), name.data()), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
  }

  xcb_keycode_t Grab(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    const std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
        xcb_key_symbols_get_keycode(symbols, keysym), &std::free);
    const xcb_keycode_t code = codes ? codes.get()[0] : 0;
    xcb_grab_key(connection_, 1, screen_->root, 0, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    return code;
  }

  void SetTitle(std::string_view title) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, name_, utf8_, 8, title.size(),
                        title.data());
  }

  void Handle(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7fU) {
      case XCB_EXPOSE:
        Draw();
        break;
      case XCB_KEY_PRESS: {
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
        if (press.detail == f5_) {
          // The title first and on its own, as a toolkit that repaints later sends it; the
          // board follows in the same burst.
          std::shuffle(numbers_.begin(), numbers_.end(), random_);
          start_ = Clock::now();
          due_ = *start_ + std::chrono::milliseconds(100);
          SetTitle(kTitle);
          xcb_flush(connection_);
          Draw();
          xcb_flush(connection_);
        } else if (press.detail == f6_) {
          due_.reset();
        }
        break;
      }
      default:
        break;
    }
  }

  void Draw() {
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    for (std::size_t i = 0; i < numbers_.size(); ++i) {
      const std::string text = std::to_string(numbers_[i]);
      const auto x = static_cast<std::int16_t>((i % 4) * kWidth / 4 + kWidth / 8);
      const auto y = static_cast<std::int16_t>((i / 4) * kHeight / 4 + kHeight / 8);
      xcb_image_text_8(connection_, text.size(), window_, gc_, x, y, text.data());
    }
  }

  void Tick() {
    if (!due_ || Clock::now() < *due_) {
      return;
    }
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - *start_).count();
    std::array<char, 32> elapsed{};
    std::snprintf(elapsed.data(), elapsed.size(), "%lld:%02lld:%02lld", seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    SetTitle(std::string(kRunningTitle) + elapsed.data());
    *due_ += std::chrono::milliseconds(100);
  }

  int TimeoutMs() const {
    if (!due_) {
      return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due_ - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
  }

  xcb_connection_t* connection_;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_atom_t name_ = 0;
  xcb_atom_t utf8_ = 0;
  xcb_keycode_t f5_ = 0;
  xcb_keycode_t f6_ = 0;
  std::array<int, 16> numbers_{};
  std::mt19937 random_{std::random_device{}()};
  std::optional<Clock::time_point> start_;
  std::optional<Clock::time_point> due_;
};

}  // namespace

int main() {
  Floor floor;
  return floor.Run();
}
