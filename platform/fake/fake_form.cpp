#include "fake_form.hpp"

#include <deque>
#include <memory>
#include <utility>

#include "form.hpp"
#include "hotkey_backend.hpp"
#include "hotkey_press.hpp"
#include "language.hpp"
#include "notice.hpp"
#include "report.hpp"

namespace platform {
namespace {

struct FakeWorld {
  bool granted = true;
  std::vector<HotKey> registered;
  std::vector<std::string> lines;
  std::vector<std::string> notices;
};

FakeWorld& World() {
  static FakeWorld world;
  return world;
}

class FakeHotKeys final : public HotKeyBackend {
 public:
  explicit FakeHotKeys(TForm& form) : form_(form) {}

  bool Register(const HotKey& key) override {
    World().registered.push_back(key);
    HotKeysOf(form_).SetHold(key.Id, World().granted ? HotKeyHold::kHeld : HotKeyHold::kTaken);
    return World().granted;
  }

 private:
  TForm& form_;
};

}  // namespace

struct TForm::Impl {
  std::string caption;
  int width = 0;
  int height = 0;
  std::deque<std::function<void()>> posted;
};

TForm::TForm() : impl_(std::make_unique<Impl>()) {}

TForm::~TForm() { DestroyComponents(); }

std::string TForm::Caption() const { return impl_->caption; }

void TForm::SetCaption(std::string_view caption) { impl_->caption = caption; }

int TForm::ClientWidth() const { return impl_->width; }

int TForm::ClientHeight() const { return impl_->height; }

void TForm::ApplyDescription(const FormDescription& /*description*/) {}

void TForm::Show() { Shown(); }

void PostToForm(TForm& form, std::function<void()> task) {
  form.Native().posted.push_back(std::move(task));
}

std::unique_ptr<HotKeyBackend> MakeHotKeyBackend(TForm& form) {
  return std::make_unique<FakeHotKeys>(form);
}

// The fake world's user reads English.
std::vector<std::string> UserLocales() { return {}; }

void Report(const std::string& line) { World().lines.push_back(line); }

void Notice(const std::string& text) { World().notices.push_back(text); }

namespace fake {

void GrantHotKeys(bool granted) { World().granted = granted; }

const std::vector<HotKey>& RegisteredHotKeys() { return World().registered; }

const std::vector<std::string>& ReportedLines() { return World().lines; }

const std::vector<std::string>& Notices() { return World().notices; }

void Reset() { World() = {}; }

void RunPosted(TForm& form) {
  auto& posted = form.Native().posted;
  while (!posted.empty()) {
    const std::function<void()> task = std::move(posted.front());
    posted.pop_front();
    task();
  }
}

}  // namespace fake
}  // namespace platform
