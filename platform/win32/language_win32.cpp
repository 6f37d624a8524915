#include "language.hpp"

#include "windows.hpp"

namespace platform {

// The language of the user's Windows display, which the user chooses in the settings.
Language UserLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::Chinese
                                                                   : Language::English;
}

}  // namespace platform
