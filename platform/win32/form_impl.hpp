#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <type_traits>

#include "accessible_description.hpp"
#include "form.hpp"
#include "graphics.hpp"
#include "messages.hpp"
#include "windows.hpp"

namespace platform {

// The window class of forms; a second start finds the running program's form by it.
inline constexpr const wchar_t* kFormClass = L"SixteenForm";

// The resolution the designed sizes of forms and fonts are given in.
inline constexpr UINT kDesignDpi = 96;

struct TForm::Impl {
  TForm* form = nullptr;
  HWND window = nullptr;
  UINT dpi = kDesignDpi;
  TColor color = TColor::clBtnFace;
  // Set on the main form: its destruction ends the message loop.
  bool endsMessageLoop = false;
  // The button that had the focus when the form was last deactivated.
  HWND focus = nullptr;
  // What PostToForm has posted and the message loop has yet to run, in order.
  std::deque<std::function<void()>> posted;
  // What screen readers are told of the window besides its title; none when null.
  std::unique_ptr<AccessibleDescription> description;
  std::function<void()> onResize;
};

struct FontDeleter {
  void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// A GDI font for font at dpi dots per inch, at `points` instead of its own size where given.
FontHandle CreateFontFor(const TFont& font, UINT dpi, int points = 0);

// The dots per inch of the monitor the window is on (the system's where it cannot say).
UINT WindowDpi(HWND window);

// Makes a board button, a child window of the form, take its font at a new resolution.
void RescaleButtonFont(HWND button, UINT dpi);

// Takes an arrow key pressed on one of the form's controls and moves the focus to the control
// it points to as the form is drawn, or leaves it at an edge; true if the key was an arrow key
// for the form, which then needs no more handling.
bool MoveFocusWithArrow(const TForm::Impl& form, const MSG& message);

}  // namespace platform
