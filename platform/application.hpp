#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "form.hpp"

namespace platform {

// The program's application object: start-up, the main form and the message loop.
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  // Connects to the window system; throws std::runtime_error with one line saying why it cannot.
  // When another instance already runs for this user on this display, brings its window to the
  // front and terminates this application instead. (Where another runs in the same session but
  // not on this display, Run brings it forward and returns without showing the form.)
  void Initialize();

  // The main form owns the taskbar button, which shows its title.
  bool MainFormOnTaskBar = false;

  // Creates a form of class T from its stored description; reference is set before OnCreate runs.
  template <class T>
  void CreateForm(T*& reference) {
    if (terminated_) {
      return;
    }
    auto form = std::unique_ptr<T>(new T());
    T& created = InsertComponent(std::move(form));
    reference = &created;
    Load(created, T::ClassName(), [&created](const std::string& name) {
      return Bind(created, T::PublishedMethods(), name);
    });
  }

  // Shows the main form and runs the message loop until it is closed.
  void Run();

  // The exit status of the message loop, once Run has returned.
  int ExitCode() const { return exitCode_; }

 private:
  using Binder = std::function<TNotifyEvent(const std::string& name)>;

  template <class T, class Table>
  static TNotifyEvent Bind(T& form, const Table& table, const std::string& name) {
    for (const auto& entry : table) {
      if (entry.first == name) {
        return [&form, method = entry.second](TObject& sender) { (form.*method)(sender); };
      }
    }
    throw std::runtime_error("form has no published method " + name);
  }

  void Load(TForm& form, std::string_view className, const Binder& bind);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  TForm* mainForm_ = nullptr;
  int exitCode_ = 0;
  // Set once the application ends without a form of its own: CreateForm and Run then do
  // nothing and ExitCode is 0.
  bool terminated_ = false;
};

}  // namespace platform
