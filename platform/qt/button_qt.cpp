#include <QPointer>
#include <QPushButton>

#include "button.hpp"
#include "form.hpp"
#include "form_impl.hpp"

namespace platform {

struct TButton::Impl {
  // The parent window deletes its children; the pointer notices.
  QPointer<QPushButton> button = new QPushButton();
  ~Impl() { delete button.data(); }
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
};

TButton::TButton() : impl_(std::make_unique<Impl>()) {
  font_.OnChange = [this] { impl_->button->setFont(ToQFont(font_)); };
}

TButton::~TButton() = default;

TButton& TButton::Create(TComponent& owner) {
  return owner.InsertComponent(std::unique_ptr<TButton>(new TButton()));
}

void TButton::SetParent(TForm& parent) {
  impl_->button->setParent(parent.Native().widget.get());
  font_.Assign(parent.Font());
}

void TButton::Show() { impl_->button->show(); }

std::string TButton::Caption() const { return impl_->button->text().toStdString(); }

void TButton::SetCaption(std::string_view caption) {
  impl_->button->setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

int TButton::Left() const { return impl_->button->x(); }
int TButton::Top() const { return impl_->button->y(); }
int TButton::Width() const { return impl_->button->width(); }
int TButton::Height() const { return impl_->button->height(); }

void TButton::SetLeft(int left) { impl_->button->move(left, impl_->button->y()); }
void TButton::SetTop(int top) { impl_->button->move(impl_->button->x(), top); }
void TButton::SetWidth(int width) { impl_->button->resize(width, impl_->button->height()); }
void TButton::SetHeight(int height) { impl_->button->resize(impl_->button->width(), height); }

}  // namespace platform
