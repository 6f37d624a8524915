#include "language.hpp"
#include "notice.hpp"
#include "utf16.hpp"

#include "windows.hpp"

namespace platform {

void Notice(const std::string& text) {
  // Without an owner: the board stays usable while the box waits for its OK.
  MessageBoxW(nullptr, Utf16(text).c_str(), Utf16(Say(Sentence::kProductName)).c_str(),
              MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace platform
