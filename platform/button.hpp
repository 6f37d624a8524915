#pragma once

#include <memory>
#include <string_view>

#include "component.hpp"
#include "graphics.hpp"

namespace platform {

class TForm;

// A push button.
class TButton : public TComponent {
 public:
  ~TButton() override;

  // Creates a button that owner keeps and destroys with itself.
  static TButton& Create(TComponent& owner);

  // Places the button on parent's client area; the button takes over parent's font.
  void SetParent(TForm& parent);
  TFont& Font() { return font_; }
  void Show();

  void SetCaption(std::string_view caption);
  // Each of these moves or sizes the button at once.
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  struct Impl;

 private:
  TButton();

  std::unique_ptr<Impl> impl_;
  TFont font_;
};

}  // namespace platform
