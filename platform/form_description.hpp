#pragma once

#include <string>
#include <string_view>

#include "graphics.hpp"

namespace platform {

// Where a form opens.
enum class TPosition : std::uint8_t { poDefault, poDesigned };

// The stored description of a form: the properties it is created with.
struct FormDescription {
  std::string Name;       // component name, e.g. Form_Main
  std::string ClassName;  // e.g. TForm_Main
  int Left = 0;
  int Top = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  std::string Caption;
  TColor Color = TColor::clBtnFace;
  std::string FontName;
  int FontHeight = -11;
  TFontStyles FontStyle = 0;
  int FontCharset = DEFAULT_CHARSET;
  TColor FontColor = TColor::clWindowText;
  TPosition Position = TPosition::poDefault;
  int PixelsPerInch = 96;
  std::string OnCreate;  // name of a published method, empty for none
  std::string OnResize;
};

// Reads a form description from its text; throws std::runtime_error naming the bad line.
FormDescription ParseFormDescription(std::string_view text);

// Sets font to the form font the description gives.
void ApplyFontDescription(const FormDescription& description, TFont& font);

// The text of the description stored in the executable for a form class; empty if none.
std::string_view FindFormResource(std::string_view className);

}  // namespace platform
