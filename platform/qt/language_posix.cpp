#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "language.hpp"

namespace platform {

// As Qt reads its user-interface languages on Linux: the list in LANGUAGE, else the first of
// LC_ALL, LC_MESSAGES and LANG that is set. Unlike gettext, LANGUAGE counts under the C locale
// too. Read here rather than from Qt: Qt 6.11 (not 6.8) ends a zh_TW user's list of languages
// with "zh", which is simplified Chinese.
std::vector<std::string> UserLocales() {
  if (const char* list = std::getenv("LANGUAGE"); list != nullptr && *list != '\0') {
    std::vector<std::string> locales;
    const std::string_view names(list);
    for (std::size_t at = 0; at <= names.size();) {
      const std::size_t end = std::min(names.find(':', at), names.size());
      if (end > at) {
        locales.emplace_back(names.substr(at, end - at));
      }
      at = end + 1;
    }
    return locales;
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      return {value};
    }
  }
  return {};
}

}  // namespace platform
