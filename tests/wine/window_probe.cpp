// Describes the top-level window of a window class on stderr, one line per fact:
//   title <text>
//   client <width> <height>
//   window <left> <top> <width> <height>         (the frame, on the screen)
//   workarea <left> <top> <width> <height>       (of the window's monitor)
//   child <class> <left> <top> <width> <height> <text>
//   foreground <class of the window that has the focus>
//   focus <place among the children of the one with the keyboard focus, -1 for none>
//   iconic <1 if the window is minimised, else 0>
//   windows <how many top-level windows of the class there are>
// Then does what a second argument asks: "minimize" minimises the window, "close" asks it to
// close, "accessible" asks it for its accessible object, as a screen reader does, and tells
//   accessible <result of the request, 0 for success>
//   accname <the object's name>
//   accdescription <the object's description>
// Exits with 1 when no window of the class exists.
#include <cstdio>
#include <string>

#include "utf16.hpp"

#include <windows.h>

#include <oleacc.h>

namespace {

using platform::Utf8;

// WM_GETTEXT works across processes, GetWindowText does not for other programs' controls.
std::string Text(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return Utf8(text);
}

std::string ClassName(HWND window) {
  std::wstring name(256, L'\0');
  name.resize(
      static_cast<std::size_t>(GetClassNameW(window, name.data(), static_cast<int>(name.size()))));
  return Utf8(name);
}

struct Children {
  HWND parent;
  HWND focus;
  int count = 0;
  int focusAt = -1;
};

BOOL CALLBACK DescribeChild(HWND child, LPARAM children) {
  auto& seen = *reinterpret_cast<Children*>(children);
  if (child == seen.focus) {
    seen.focusAt = seen.count;
  }
  ++seen.count;
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, seen.parent, reinterpret_cast<POINT*>(&rect), 2);
  std::fprintf(stderr, "child %s %ld %ld %ld %ld %s\n", ClassName(child).c_str(), rect.left,
               rect.top, rect.right - rect.left, rect.bottom - rect.top, Text(child).c_str());
  return TRUE;
}

int CountWindows(const wchar_t* windowClass) {
  struct Count {
    std::wstring windowClass;
    int windows = 0;
  } count{windowClass};
  EnumWindows(
      [](HWND window, LPARAM counted) -> BOOL {
        auto& of = *reinterpret_cast<Count*>(counted);
        std::wstring name(256, L'\0');
        name.resize(static_cast<std::size_t>(
            GetClassNameW(window, name.data(), static_cast<int>(name.size()))));
        of.windows += name == of.windowClass ? 1 : 0;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count.windows;
}

std::string Text(BSTR text) {
  std::string utf8 = text != nullptr ? Utf8(std::wstring_view(text, SysStringLen(text))) : "";
  SysFreeString(text);
  return utf8;
}

void DescribeAccessible(HWND window) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IAccessible* accessible = nullptr;
  const HRESULT result =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                 reinterpret_cast<void**>(&accessible));
  std::fprintf(stderr, "accessible %ld\n", static_cast<long>(result));
  if (SUCCEEDED(result) && accessible != nullptr) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    accessible->get_accName(self, &name);
    std::fprintf(stderr, "accname %s\n", Text(name).c_str());
    BSTR description = nullptr;
    accessible->get_accDescription(self, &description);
    std::fprintf(stderr, "accdescription %s\n", Text(description).c_str());
    accessible->Release();
  }
  CoUninitialize();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: window_probe CLASS [minimize|close|accessible]\n");
    return 2;
  }
  HWND window = FindWindowW(argv[1], nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "no window of class %s\n", Utf8(argv[1]).c_str());
    return 1;
  }
  RECT client{};
  GetClientRect(window, &client);
  std::fprintf(stderr, "title %s\n", Text(window).c_str());
  std::fprintf(stderr, "client %ld %ld\n", client.right, client.bottom);
  RECT frame{};
  GetWindowRect(window, &frame);
  std::fprintf(stderr, "window %ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
               frame.bottom - frame.top);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  std::fprintf(stderr, "workarea %ld %ld %ld %ld\n", work.left, work.top, work.right - work.left,
               work.bottom - work.top);
  // The focus is the window's thread's, which only that thread's state tells.
  GUITHREADINFO thread{};
  thread.cbSize = sizeof(thread);
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
  Children children{window, thread.hwndFocus};
  EnumChildWindows(window, DescribeChild, reinterpret_cast<LPARAM>(&children));
  std::fprintf(stderr, "foreground %s\n", ClassName(GetForegroundWindow()).c_str());
  std::fprintf(stderr, "focus %d\n", children.focusAt);
  std::fprintf(stderr, "iconic %d\n", IsIconic(window) != FALSE ? 1 : 0);
  std::fprintf(stderr, "windows %d\n", CountWindows(argv[1]));
  const std::wstring action = argc == 3 ? argv[2] : L"";
  if (action == L"minimize") {
    ShowWindow(window, SW_MINIMIZE);
  } else if (action == L"close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (action == L"accessible") {
    DescribeAccessible(window);
  }
  return 0;
}
