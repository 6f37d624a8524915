#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Colours that follow the desktop's colour scheme.
enum class TColor : std::uint8_t { clBtnFace, clWindowText };

using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1U;

// Charset value that lets the system pick the character set.
inline constexpr int DEFAULT_CHARSET = 1;

// A font description; OnChange tells the control that uses it to apply a change at once.
class TFont {
 public:
  const std::string& Name() const { return name_; }
  int Size() const { return size_; }
  TFontStyles Style() const { return style_; }
  TColor Color() const { return color_; }
  int Charset() const { return charset_; }

  void SetName(std::string name);
  // Size in points.
  void SetSize(int points);
  // Height in pixels at pixelsPerInch; negative means the character height without leading.
  void SetHeight(int height, int pixelsPerInch);
  void SetStyle(TFontStyles style);
  void SetColor(TColor color);
  void SetCharset(int charset);
  // Copies every attribute of source, then signals one change.
  void Assign(const TFont& source);

  std::function<void()> OnChange;

 private:
  void Changed() const;

  std::string name_;
  int size_ = 8;
  TFontStyles style_ = 0;
  TColor color_ = TColor::clWindowText;
  int charset_ = DEFAULT_CHARSET;
};

}  // namespace platform
