#include <array>

#include "format_settings.hpp"
#include "utf16.hpp"

#include "windows.hpp"

namespace platform {

const TFormatSettings& FormatSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings read;
    read.Notation = TimeNotation::Picture;
    read.LongTimeFormat = "HH:mm:ss";
    // LOCALE_STIMEFORMAT is the long time format (newer headers also call it
    // LOCALE_SLONGTIMEFORMAT); 80 characters is the most a locale may hold.
    std::array<wchar_t, 80> pattern{};
    const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT, pattern.data(),
                                       static_cast<int>(pattern.size()));
    if (length > 1) {
      read.LongTimeFormat =
          Utf8(std::wstring_view(pattern.data(), static_cast<std::size_t>(length) - 1));
    }
    return read;
  }();
  return settings;
}

}  // namespace platform
