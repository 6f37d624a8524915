#include <QPointer>

#include "button.hpp"
#include "caption_button.hpp"
#include "form.hpp"
#include "form_impl.hpp"

namespace platform {

struct TButton::Impl {
  // The parent window deletes its children; the pointer notices.
  QPointer<CaptionButton> button = new CaptionButton();
  // Until the button is shown nobody sees its font, so the changes made while it is set up
  // (the parent's font, then the size, then the style) reach Qt once, when it is shown;
  // from then on each change applies at once.
  bool shown = false;
  bool fontChanged = false;
  ~Impl() { delete button.data(); }
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
};

TButton::TButton() : impl_(std::make_unique<Impl>()) {
  // A new button has no size until it is given one, as on Windows. Qt would otherwise measure
  // its caption the moment it is shown, loading the font before the window is on the screen,
  // only for the size to be replaced when the button is placed.
  impl_->button->setGeometry(0, 0, 0, 0);
  font_.OnChange = [this] {
    if (impl_->shown) {
      impl_->button->setFont(ToQFont(font_));
    } else {
      impl_->fontChanged = true;
    }
  };
}

TButton::~TButton() = default;

TButton& TButton::Create(TComponent& owner) {
  return owner.InsertComponent(std::unique_ptr<TButton>(new TButton()));
}

void TButton::SetParent(TForm& parent) {
  impl_->button->setParent(parent.Native().widget.get());
  impl_->button->SharePictures(parent.Native().captions);
  font_.Assign(parent.Font());
}

void TButton::Show() {
  if (impl_->fontChanged) {
    impl_->button->setFont(ToQFont(font_));
    impl_->fontChanged = false;
  }
  impl_->shown = true;
  impl_->button->show();
}

void TButton::SetCaption(std::string_view caption) {
  impl_->button->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void TButton::SetLeft(int left) { impl_->button->move(left, impl_->button->y()); }
void TButton::SetTop(int top) { impl_->button->move(impl_->button->x(), top); }
void TButton::SetWidth(int width) { impl_->button->resize(width, impl_->button->height()); }
void TButton::SetHeight(int height) { impl_->button->resize(impl_->button->width(), height); }

}  // namespace platform
