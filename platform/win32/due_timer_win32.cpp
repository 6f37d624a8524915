#include <memory>

#include "due_timer.hpp"
#include "windows.hpp"

namespace platform {
namespace {

constexpr const wchar_t* kTimerClass = L"SixteenDueTimer";
constexpr UINT_PTR kTimerId = 1;

}  // namespace

// A thread timer on a message-only window of the user-interface thread, so that it fires
// from that thread's message loop.
struct DueTimer::Impl {
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (window != nullptr) {
      DestroyWindow(window);
    }
  }

  HWND window = nullptr;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kTimerId) {
      KillTimer(window, kTimerId);
      auto* timer = reinterpret_cast<DueTimer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (timer != nullptr) {
        timer->Fire();
      }
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // Made on first arming: the program's scheduler exists before any window may.
  static HWND MakeWindow(DueTimer& timer) {
    static const bool registered = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = Proc;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = kTimerClass;
      return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered) {
      return nullptr;
    }
    HWND window = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&timer));
    }
    return window;
  }
};

void DueTimer::ImplDeleter::operator()(Impl* impl) const { delete impl; }

void DueTimer::Start() {
  if (impl_ == nullptr) {
    impl_.reset(new Impl());
  }
  if (impl_->window == nullptr) {
    impl_->window = Impl::MakeWindow(*this);
  }
  if (impl_->window != nullptr) {
    // The message loop's timers follow the system tick and may come a little early.
    SetTimer(impl_->window, kTimerId, static_cast<UINT>(DelayUntil(due_).count()), nullptr);
  }
}

void DueTimer::Disarm() {
  if (impl_ != nullptr && impl_->window != nullptr) {
    KillTimer(impl_->window, kTimerId);
  }
}

}  // namespace platform
