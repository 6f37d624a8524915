#pragma once

#include <functional>

class QObject;
class QWidget;

namespace platform {

// Runs `then` on the event loop once the shown top-level `window` has drawn its first frame and
// handed it to the window system; at once (on the loop's next turn) if it has already. Dropped
// if `context` goes first.
void AfterFirstFrame(QWidget& window, QObject& context, std::function<void()> then);

}  // namespace platform
