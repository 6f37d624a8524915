#include <windows.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>

// The Windows floor: the least Win32 window with the program's board, size and title, 16 push
// buttons numbered once they exist; F5, held as a global hot key, numbers them anew in a random
// order (16 button texts set, as the program deals), and nothing else.
namespace {

constexpr int kWidth = 1059;
constexpr int kHeight = 744;
constexpr int kDealHotKey = 5;

struct Board {
  std::array<HWND, 16> buttons{};
  std::mt19937 random{std::random_device{}()};

  void Deal() {
    std::array<int, 16> numbers{};
    std::iota(numbers.begin(), numbers.end(), 1);
    std::shuffle(numbers.begin(), numbers.end(), random);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      SetWindowTextW(buttons.at(i), std::to_wstring(numbers.at(i)).c_str());
    }
  }
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HOTKEY && wParam == kDealHotKey) {
    if (auto* board = reinterpret_cast<Board*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      board->Deal();
    }
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"SixteenWin32Floor";
  RegisterClassW(&windowClass);
  RECT frame{0, 0, kWidth, kHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"F5刷新F6停止计时",
                                WS_OVERLAPPEDWINDOW, 380, 62, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  HFONT font = CreateFontW(-MulDiv(60, GetDeviceCaps(GetDC(window), LOGPIXELSY), 72), 0, 0, 0,
                           FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
  Board board;
  std::array<HWND, 16>& buttons = board.buttons;
  for (int i = 0; i < 16; ++i) {
    buttons.at(i) = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                    (i % 4) * kWidth / 4, (i / 4) * kHeight / 4, kWidth / 4,
                                    kHeight / 4, window, nullptr, instance, nullptr);
    SendMessageW(buttons.at(i), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  for (int i = 0; i < 16; ++i) {
    SetWindowTextW(buttons.at(i), std::to_wstring(i + 1).c_str());
  }
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&board));
  RegisterHotKey(window, kDealHotKey, 0, VK_F5);
  ShowWindow(window, SW_SHOWDEFAULT);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(font);
  return static_cast<int>(message.wParam);
}
