#include "graphics.hpp"

#include <cstdlib>
#include <utility>

namespace platform {

void TFont::SetName(std::string name) {
  name_ = std::move(name);
  Changed();
}

void TFont::SetSize(int points) {
  size_ = points;
  Changed();
}

void TFont::SetHeight(int height, int pixelsPerInch) {
  // Points from pixels, rounded to the nearest whole point.
  const int pixels = std::abs(height);
  size_ = ((pixels * 72) + (pixelsPerInch / 2)) / pixelsPerInch;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  color_ = color;
  Changed();
}

void TFont::SetCharset(int charset) {
  charset_ = charset;
  Changed();
}

void TFont::Assign(const TFont& source) {
  name_ = source.name_;
  size_ = source.size_;
  style_ = source.style_;
  color_ = source.color_;
  charset_ = source.charset_;
  Changed();
}

void TFont::Changed() const {
  if (OnChange) {
    OnChange();
  }
}

}  // namespace platform
