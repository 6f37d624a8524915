#pragma once

#include <cstdint>

namespace platform {

// A window message as the form's message handlers receive it.
struct TMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;
};

inline constexpr std::uint32_t WM_HOTKEY = 0x0312;

}  // namespace platform
