#include "application.hpp"

#include <stdexcept>
#include <string>

namespace platform {

void TApplication::Load(TForm& form, std::string_view className, const Binder& bind) {
  const std::string_view text = FindFormResource(className);
  if (text.empty()) {
    throw std::runtime_error("no stored description for form class " + std::string(className));
  }
  const FormDescription description = ParseFormDescription(text);
  if (description.ClassName != className) {
    throw std::runtime_error("stored description of " + std::string(className) + " describes " +
                             description.ClassName);
  }
  form.ApplyDescription(description);
  if (!description.OnResize.empty()) {
    form.OnResize = bind(description.OnResize);
  }
  if (!description.OnCreate.empty()) {
    form.OnCreate = bind(description.OnCreate);
  }
  if (mainForm_ == nullptr) {
    mainForm_ = &form;
  }
  if (form.OnCreate) {
    form.OnCreate(form);
  }
}

}  // namespace platform
