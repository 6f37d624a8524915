#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "component.hpp"
#include "form_description.hpp"
#include "graphics.hpp"
#include "hotkey_registry.hpp"
#include "messages.hpp"

namespace platform {

class HotKeyBackend;
class TButton;

// A top-level window. Its client area holds the controls parented to it.
class TForm : public TComponent {
 public:
  TForm();
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  int ClientWidth() const;
  int ClientHeight() const;
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }

  // Handles a window message sent to this form; the default handles none.
  virtual void Dispatch(TMessage& message);

  TNotifyEvent OnCreate;
  TNotifyEvent OnResize;

  struct Impl;
  // The backend's window behind this form.
  Impl& Native() const { return *impl_; }

 protected:
  // Called when the client area changes size.
  void Resize();

 private:
  friend class TApplication;
  // Sets the properties of the description, scaled from its design resolution.
  void ApplyDescription(const FormDescription& description);
  void Show();
  // Tells the hot keys that the window has just been shown.
  void Shown();

  friend HotKeyRegistry& HotKeysOf(TForm& form);
  friend HotKeyBackend& HotKeyBackendOf(TForm& form);

  std::unique_ptr<Impl> impl_;
  TFont font_;
  // Its hot keys and the backend that takes them, which goes first.
  HotKeyRegistry hotKeys_;
  std::unique_ptr<HotKeyBackend> hotKeyBackend_;
};

}  // namespace platform
