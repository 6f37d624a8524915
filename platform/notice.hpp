#pragma once

#include <string>

namespace platform {

// Tells the user something they must know where they see it without a terminal: a message box
// on Windows, which returns once it is closed (the program's messages are handled meanwhile);
// on Linux a desktop notification, sent without waiting, where the session has a notification
// service, and nothing more where it has none.
void Notice(const std::string& text);

}  // namespace platform
