#pragma once

#include <cstdint>

#include "hotkey.hpp"

namespace platform {

class TForm;

// Takes the key system-wide: each press, and each auto-repeat where the window system repeats
// a held key, reaches form.Dispatch as WM_HOTKEY with WParam = id, whichever program has the
// focus. On failure the key stays with whoever holds it, one line on stderr says so, and the
// result is false. Where the desktop answers later (its portal, in a Wayland session), the
// result is true and a refusal comes as that line once the desktop has answered.
bool RegisterHotKey(TForm& form, int id, std::uint32_t modifiers, std::uint32_t virtualKey,
                    const HotKeyPurpose& purpose = {});

}  // namespace platform
