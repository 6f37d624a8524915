#include <algorithm>
#include <chrono>
#include <utility>

#include "due_timer.hpp"

#include <windows.h>

namespace platform {
namespace {

constexpr const wchar_t* kTimerClass = L"SixteenDueTimer";
constexpr UINT_PTR kTimerId = 1;

}  // namespace

// A thread timer on a message-only window of the user-interface thread, so that it fires
// from that thread's message loop.
struct DueTimer::Impl {
  std::function<void()> onDue;
  MonotonicClock::time_point due{};
  HWND window = nullptr;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kTimerId) {
      auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (impl != nullptr) {
        impl->Fire();
      }
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  // Made on first arming: the program's scheduler exists before any window may.
  bool EnsureWindow() {
    if (window != nullptr) {
      return true;
    }
    static const bool registered = [] {
      WNDCLASSEXW windowClass{};
      windowClass.cbSize = sizeof(windowClass);
      windowClass.lpfnWndProc = Proc;
      windowClass.hInstance = GetModuleHandleW(nullptr);
      windowClass.lpszClassName = kTimerClass;
      return RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered) {
      return false;
    }
    window = CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
      return false;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
  }

  void Start() {
    if (!EnsureWindow()) {
      return;
    }
    SetTimer(window, kTimerId, static_cast<UINT>(DelayUntil(due).count()), nullptr);
  }

  void Fire() {
    KillTimer(window, kTimerId);
    // Timers of the message loop follow the system tick and may come a little early.
    if (MonotonicClock::now() < due) {
      Start();
      return;
    }
    onDue();
  }
};

DueTimer::DueTimer(std::function<void()> onDue) : impl_(std::make_unique<Impl>()) {
  impl_->onDue = std::move(onDue);
}

DueTimer::~DueTimer() {
  if (impl_->window != nullptr) {
    DestroyWindow(impl_->window);
  }
}

void DueTimer::Arm(MonotonicClock::time_point due) {
  impl_->due = due;
  impl_->Start();
}

void DueTimer::Disarm() {
  if (impl_->window != nullptr) {
    KillTimer(impl_->window, kTimerId);
  }
}

}  // namespace platform
