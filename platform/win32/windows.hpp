#pragma once

// <windows.h>, as the backend includes it. It defines WM_HOTKEY, VK_F5, MOD_ALT, DEFAULT_CHARSET
// and more as macros, which would rewrite the platform layer's constants of the same names and
// values in any of its headers included after it; those names are taken back here, so that the
// backend includes its headers in any order.
#include <windows.h>

#undef WM_HOTKEY
#undef VK_F1
#undef VK_F5
#undef VK_F6
#undef VK_F24
#undef MOD_ALT
#undef MOD_CONTROL
#undef MOD_SHIFT
#undef MOD_WIN
#undef DEFAULT_CHARSET
