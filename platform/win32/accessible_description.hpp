#pragma once

// Our headers come before <windows.h>, as in form_impl.hpp.
#include <string>

#include "windows.hpp"

struct IAccPropServices;

namespace platform {

// A window's accessible description, which screen readers read after its name. It is set as an
// annotation through the system's accessibility services (oleacc, over COM) when a client first
// asks the window for its accessible object, so a program that nobody reads loads no COM at all.
// ole32 is loaded then too: the executable imports only the system's basic libraries.
class AccessibleDescription {
 public:
  explicit AccessibleDescription(std::wstring text);
  AccessibleDescription(const AccessibleDescription&) = delete;
  AccessibleDescription& operator=(const AccessibleDescription&) = delete;
  ~AccessibleDescription();

  // For WM_GETOBJECT: annotates the window's client object, once. Where the services are
  // missing or refuse, the window has no description and nothing else changes.
  void Annotate(HWND window);
  // For WM_DESTROY: removes the annotation while the window still exists.
  void Clear(HWND window);

 private:
  std::wstring text_;
  bool tried_ = false;
  HMODULE ole32_ = nullptr;
  bool comStarted_ = false;
  IAccPropServices* services_ = nullptr;
};

}  // namespace platform
