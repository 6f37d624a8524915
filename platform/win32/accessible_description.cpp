#include "accessible_description.hpp"

#include <utility>

// <initguid.h> first: this file defines the interface and property identifiers it uses.
#include <initguid.h>
#include <oleacc.h>

namespace platform {
namespace {

using CoInitializeExFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoCreateInstanceFunction = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
using CoUninitializeFunction = void(WINAPI*)();

template <class Function>
Function Ole32Function(HMODULE ole32, const char* name) {
  // Through the generic function type, which the compiler accepts as a cast target.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(ole32, name)));
}

// From the system directory only, never from beside the program or the current directory.
HMODULE LoadSystemLibrary(const wchar_t* name) {
  std::wstring path(MAX_PATH, L'\0');
  const UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
  if (length == 0 || length >= path.size()) {
    return nullptr;
  }
  path.resize(length);
  path += L'\\';
  path += name;
  return LoadLibraryW(path.c_str());
}

}  // namespace

AccessibleDescription::AccessibleDescription(std::wstring text) : text_(std::move(text)) {}

AccessibleDescription::~AccessibleDescription() {
  if (services_ != nullptr) {
    services_->Release();
  }
  if (comStarted_) {
    Ole32Function<CoUninitializeFunction>(ole32_, "CoUninitialize")();
  }
  if (ole32_ != nullptr) {
    FreeLibrary(ole32_);
  }
}

void AccessibleDescription::Annotate(HWND window) {
  if (tried_) {
    return;
  }
  tried_ = true;
  ole32_ = LoadSystemLibrary(L"ole32.dll");
  if (ole32_ == nullptr) {
    return;
  }
  const auto initialize = Ole32Function<CoInitializeExFunction>(ole32_, "CoInitializeEx");
  const auto create = Ole32Function<CoCreateInstanceFunction>(ole32_, "CoCreateInstance");
  if (initialize == nullptr || create == nullptr ||
      Ole32Function<CoUninitializeFunction>(ole32_, "CoUninitialize") == nullptr) {
    return;
  }
  // S_FALSE: COM was already started on this thread; it still wants its CoUninitialize.
  comStarted_ = SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
  if (!comStarted_) {
    return;
  }
  if (FAILED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                    reinterpret_cast<void**>(&services_)))) {
    services_ = nullptr;
    return;
  }
  services_->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                            PROPID_ACC_DESCRIPTION, text_.c_str());
}

void AccessibleDescription::Clear(HWND window) {
  if (services_ != nullptr) {
    MSAAPROPID properties[] = {PROPID_ACC_DESCRIPTION};
    services_->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties,
                              1);
  }
}

}  // namespace platform
