#pragma once

#include <string>
#include <string_view>

namespace platform {

// Windows' UTF-16 text for UTF-8 text.
std::wstring Utf16(std::string_view utf8);

// UTF-8 text for Windows' UTF-16 text.
std::string Utf8(std::wstring_view utf16);

}  // namespace platform
