#pragma once

// Our headers come before <windows.h>: it defines WM_HOTKEY, VK_F5, MOD_ALT, DEFAULT_CHARSET
// and more as macros, which would rewrite the constants of the same names declared here.
#include <functional>
#include <memory>
#include <type_traits>

#include "form.hpp"
#include "graphics.hpp"
#include "messages.hpp"

#include <windows.h>

namespace platform {

// The resolution the designed sizes of forms and fonts are given in.
inline constexpr UINT kDesignDpi = 96;

struct TForm::Impl {
  HWND window = nullptr;
  UINT dpi = kDesignDpi;
  TColor color = TColor::clBtnFace;
  // Set on the main form: its destruction ends the message loop.
  bool endsMessageLoop = false;
  // The button that had the focus when the form was last deactivated.
  HWND focus = nullptr;
  std::function<void()> onResize;
  std::function<void(TMessage&)> dispatch;
};

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// A GDI font for font at dpi dots per inch.
FontHandle CreateFontFor(const TFont& font, UINT dpi);

// The dots per inch of the monitor the window is on (the system's where it cannot say).
UINT WindowDpi(HWND window);

// Makes a board button, a child window of the form, take its font at a new resolution.
void RescaleButtonFont(HWND button, UINT dpi);

}  // namespace platform
