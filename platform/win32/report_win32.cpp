#include <cstdio>
#include <filesystem>
#include <string>

#include "report.hpp"
#include "utf16.hpp"

#include "windows.hpp"

namespace platform {
namespace {

std::string ProgramName() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return Utf8(std::filesystem::path(path).stem().wstring());
}

}  // namespace

// A program of the windows subsystem started from a desktop shortcut has no standard error
// stream: the debugger gets the line as well.
void Report(const std::string& line) {
  const std::string text = ProgramName() + ": " + line + "\n";
  OutputDebugStringW(Utf16(text).c_str());
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace platform
