#include <cstdio>
#include <filesystem>
#include <string>

#include "form.hpp"
#include "hotkeys.hpp"
#include "utf16.hpp"
// Last: it brings in <windows.h>; from here on VK_*, MOD_* and WM_* are Windows' own macros.
#include "form_impl.hpp"

namespace platform {
namespace {

std::string ProgramName() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return Utf8(std::filesystem::path(path).stem().wstring());
}

// One line for the debugger and, when the program has one, on the standard error stream; a
// program of the windows subsystem started from a desktop shortcut has none.
void Report(const std::string& text) {
  const std::string line = ProgramName() + ": " + text + "\n";
  OutputDebugStringW(Utf16(line).c_str());
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace

bool RegisterHotKey(TForm& form, int id, std::uint32_t modifiers, std::uint32_t virtualKey,
                    const HotKeyPurpose& /*purpose*/) {
  // Without MOD_NOREPEAT, a held key repeats the message.
  if (::RegisterHotKey(form.Native().window, id, modifiers, virtualKey) != FALSE) {
    return true;
  }
  const DWORD error = GetLastError();
  const std::string key = HotKeyName(modifiers, virtualKey);
  if (error == ERROR_HOTKEY_ALREADY_REGISTERED) {
    Report(TakenHotKeysText({key}));
    NoticeTakenHotKey(form.Native(), key);
  } else {
    Report("Windows refused to register " + key + " (error " + std::to_string(error) + ")");
  }
  return false;
}

}  // namespace platform
