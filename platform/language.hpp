#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The languages the program speaks to its user in.
enum class Language : std::uint8_t { English, Chinese };

// Chinese where the user's first language for messages is a Chinese one, English otherwise.
Language UserLanguage();

// What the main window tells screen readers of the hot keys.
std::string_view HotKeysDescription(Language language);

}  // namespace platform
