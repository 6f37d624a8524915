#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "language.hpp"
#include "utf16.hpp"

#include "windows.hpp"

namespace platform {

// The languages of the user's Windows display, which the user chooses in the settings, as
// "zh-CN".
std::vector<std::string> UserLocales() {
  ULONG count = 0;
  ULONG size = 0;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) == FALSE) {
    return {};
  }
  std::wstring names(size, L'\0');
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size) == FALSE) {
    return {};
  }
  // One name after another, each ended by a null character, and the list by one more.
  std::vector<std::string> locales;
  std::wstring_view rest(names.data(), size);
  while (!rest.empty() && rest.front() != L'\0') {
    const std::wstring_view name = rest.substr(0, rest.find(L'\0'));
    locales.push_back(Utf8(name));
    rest.remove_prefix(std::min(rest.size(), name.size() + 1));
  }
  return locales;
}

}  // namespace platform
