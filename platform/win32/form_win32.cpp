#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "arrow_focus.hpp"
#include "form.hpp"
#include "form_impl.hpp"
#include "hotkey_backend.hpp"
#include "hotkey_press.hpp"
#include "language.hpp"
#include "placement.hpp"
#include "utf16.hpp"

namespace platform {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// An unowned top-level window with WS_EX_APPWINDOW has a taskbar button with its own title.
constexpr DWORD kExStyle = WS_EX_APPWINDOW;
// Posted to the form by PostToForm: runs the oldest task posted.
constexpr UINT kRunPosted = WM_APP + 1;

// Per-window DPI functions exist from Windows 10 1607 on; looked up at run time so that the
// program still starts on the older systems its manifest names.
template <class Function>
Function User32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) {
    return nullptr;
  }
  // Through the generic function type, which the compiler accepts as a cast target.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

RECT FrameForClient(int width, int height, UINT dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = User32Function<AdjustForDpi>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, width, height};
  if (adjust != nullptr) {
    adjust(&frame, kStyle, FALSE, kExStyle, dpi);
  } else {
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  }
  return frame;
}

// The work area (the monitor less the taskbar and docked bars) of the monitor at point, or of
// the primary monitor when none is there.
Rect WorkAreaAt(POINT point) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY), &info) == 0) {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  const RECT& work = info.rcWork;
  return {work.left, work.top, work.right - work.left, work.bottom - work.top};
}

int SystemColorIndex(TColor color) {
  switch (color) {
    case TColor::clBtnFace:
      return COLOR_BTNFACE;
    case TColor::clWindowText:
      return COLOR_WINDOWTEXT;
  }
  return COLOR_BTNFACE;
}

TForm::Impl* ImplOf(HWND window) {
  return reinterpret_cast<TForm::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void ApplyDpiChange(HWND window, TForm::Impl& impl, UINT dpi, const RECT& suggested) {
  impl.dpi = dpi;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM newDpi) -> BOOL {
        RescaleButtonFont(child, static_cast<UINT>(newDpi));
        return TRUE;
      },
      static_cast<LPARAM>(dpi));
  // The new size arrives as WM_SIZE, which lays the board out again.
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// As a dialog box does, the form hands its focus on to a button: the one that had it when the
// form was deactivated, else the first; Tab then moves on from there.
void RememberFocus(HWND window, TForm::Impl& impl) {
  HWND focused = GetFocus();
  if (focused != nullptr && IsChild(window, focused) != FALSE) {
    impl.focus = focused;
  }
}

void RestoreFocus(HWND window, const TForm::Impl& impl) {
  HWND next = impl.focus;
  if (next == nullptr || IsChild(window, next) == FALSE) {
    next = GetNextDlgTabItem(window, nullptr, FALSE);
  }
  if (next != nullptr) {
    SetFocus(next);
  }
}

std::optional<ArrowDirection> ArrowKey(WPARAM key) {
  switch (key) {
    case VK_LEFT:
      return ArrowDirection::Left;
    case VK_RIGHT:
      return ArrowDirection::Right;
    case VK_UP:
      return ArrowDirection::Up;
    case VK_DOWN:
      return ArrowDirection::Down;
    default:
      return std::nullopt;
  }
}

// The controls that can take the focus, and where they are on the form.
struct FocusableControls {
  HWND form;
  std::vector<HWND> windows;
  std::vector<Rect> rects;
};

BOOL CALLBACK AddFocusableControl(HWND child, LPARAM controls) {
  auto& found = *reinterpret_cast<FocusableControls*>(controls);
  const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
  if (GetParent(child) != found.form || (style & WS_TABSTOP) == 0 ||
      IsWindowVisible(child) == FALSE || IsWindowEnabled(child) == FALSE) {
    return TRUE;
  }
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, found.form, reinterpret_cast<POINT*>(&rect), 2);
  found.windows.push_back(child);
  found.rects.push_back({rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
  return TRUE;
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* impl = static_cast<TForm::Impl*>(create->lpCreateParams);
    impl->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl));
  }
  TForm::Impl* impl = ImplOf(window);
  if (impl == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_SIZE:
      impl->onResize();
      return 0;
    case WM_HOTKEY:
      // A key RegisterHotKey holds; other ids (Windows' own, below zero) belong to no key.
      PressHotKey(*impl->form, static_cast<int>(wParam), HotKeySource::kSystem);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        RememberFocus(window, *impl);
      }
      break;
    case WM_SETFOCUS:
      RestoreFocus(window, *impl);
      return 0;
    case kRunPosted:
      if (!impl->posted.empty()) {
        // Taken out first: the task may run the message loop, and the next ones with it.
        const std::function<void()> task = std::move(impl->posted.front());
        impl->posted.pop_front();
        task();
      }
      return 0;
    case WM_DPICHANGED:
      ApplyDpiChange(window, *impl, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      // A new colour scheme or theme (high contrast included): the face is painted from the
      // system's colours at every erase and the buttons read them as they draw, so drawing
      // everything again is all it takes.
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      break;
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client,
               GetSysColorBrush(SystemColorIndex(impl->color)));
      return 1;
    }
    case WM_GETOBJECT:
      // A screen reader asks: the standard accessible object, made by DefWindowProc, reads
      // the annotation.
      if (impl->description) {
        impl->description->Annotate(window);
      }
      break;
    case WM_DESTROY:
      if (impl->description) {
        impl->description->Clear(window);
      }
      if (impl->endsMessageLoop) {
        PostQuitMessage(0);
      }
      return 0;
    case WM_NCDESTROY:
      impl->window = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterFormClass() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = FormProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kFormClass;
    if (RegisterClassExW(&windowClass) == 0) {
      throw std::runtime_error(Say(Sentence::kNoWindowClass, {std::to_string(GetLastError())}));
    }
    return true;
  }();
  static_cast<void>(registered);
}

}  // namespace

void PostToForm(TForm& form, std::function<void()> task) {
  TForm::Impl& impl = form.Native();
  impl.posted.push_back(std::move(task));
  if (impl.window == nullptr || PostMessageW(impl.window, kRunPosted, 0, 0) == FALSE) {
    impl.posted.pop_back();
  }
}

// IsDialogMessage would move the focus to the next or previous control in the order of Tab.
bool MoveFocusWithArrow(const TForm::Impl& form, const MSG& message) {
  if (message.message != WM_KEYDOWN || form.window == nullptr ||
      IsChild(form.window, message.hwnd) == FALSE) {
    return false;
  }
  const auto direction = ArrowKey(message.wParam);
  if (!direction) {
    return false;
  }
  FocusableControls controls{form.window, {}, {}};
  EnumChildWindows(form.window, AddFocusableControl, reinterpret_cast<LPARAM>(&controls));
  std::size_t origin = 0;
  while (origin < controls.windows.size() && controls.windows[origin] != message.hwnd) {
    ++origin;
  }
  if (origin == controls.windows.size()) {
    return false;
  }
  if (const auto target = ArrowFocusTarget(controls.rects, origin, *direction)) {
    SetFocus(controls.windows[*target]);
  }
  // The key came from the keyboard: show where the focus is, as a dialog box does.
  SendMessageW(form.window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  return true;
}

FontHandle CreateFontFor(const TFont& font, UINT dpi, int points) {
  const std::wstring name = Utf16(font.Name());
  const int size = points > 0 ? points : font.Size();
  return FontHandle(CreateFontW(-MulDiv(size, static_cast<int>(dpi), 72), 0, 0, 0,
                                (font.Style() & fsBold) != 0 ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                                FALSE, static_cast<DWORD>(font.Charset()), OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                name.c_str()));
}

UINT WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  static const auto getDpi = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpi != nullptr) {
    const UINT dpi = getDpi(window);
    if (dpi != 0) {
      return dpi;
    }
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

TForm::TForm() : impl_(std::make_unique<Impl>()) {
  impl_->form = this;
  impl_->onResize = [this] { Resize(); };
  RegisterFormClass();
  // Hidden until Show: the description is applied first.
  CreateWindowExW(kExStyle, kFormClass, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), impl_.get());
  if (impl_->window == nullptr) {
    throw std::runtime_error(Say(Sentence::kNoWindow, {std::to_string(GetLastError())}));
  }
}

TForm::~TForm() {
  // The buttons are child windows of this one: release them first.
  DestroyComponents();
  if (impl_->window != nullptr) {
    impl_->endsMessageLoop = false;
    DestroyWindow(impl_->window);
  }
}

std::string TForm::Caption() const {
  if (impl_->window == nullptr) {
    return {};
  }
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(impl_->window)) + 1, L'\0');
  const int length = GetWindowTextW(impl_->window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(length));
  return Utf8(text);
}

void TForm::SetCaption(std::string_view caption) {
  if (impl_->window != nullptr) {
    SetWindowTextW(impl_->window, Utf16(caption).c_str());
  }
}

int TForm::ClientWidth() const {
  RECT client{};
  GetClientRect(impl_->window, &client);
  return client.right - client.left;
}

int TForm::ClientHeight() const {
  RECT client{};
  GetClientRect(impl_->window, &client);
  return client.bottom - client.top;
}

void TForm::ApplyDescription(const FormDescription& description) {
  Impl& impl = *impl_;
  impl.color = description.Color;
  ApplyFontDescription(description, font_);
  SetCaption(description.Caption);
  if (description.Position == TPosition::poDesigned) {
    SetWindowPos(impl.window, nullptr, description.Left, description.Top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The designed client size is scaled to the monitor the window now stands on.
  impl.dpi = WindowDpi(impl.window);
  const auto scale = [&](int designed) {
    return MulDiv(designed, static_cast<int>(impl.dpi), description.PixelsPerInch);
  };
  const RECT frame =
      FrameForClient(scale(description.ClientWidth), scale(description.ClientHeight), impl.dpi);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (description.Position != TPosition::poDesigned) {
    SetWindowPos(impl.window, nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  // All of the frame stays in the work area of the monitor the designed position is on.
  const Rect placed = FitIntoWorkArea({description.Left, description.Top, width, height},
                                      WorkAreaAt(POINT{description.Left, description.Top}));
  SetWindowPos(impl.window, nullptr, placed.Left, placed.Top, placed.Width, placed.Height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
  ShowWindow(impl_->window, SW_SHOWDEFAULT);
  UpdateWindow(impl_->window);
  Shown();
}

}  // namespace platform
