#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Root of everything that can be the sender of an event.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// An event handler that is told who sent the event.
using TNotifyEvent = std::function<void(TObject& Sender)>;

// An object that owns the components created with it as their owner and destroys them with itself.
class TComponent : public TObject {
 public:
  ~TComponent() override;

  // Takes ownership of a component; it lives until this owner is destroyed.
  template <class T>
  T& InsertComponent(std::unique_ptr<T> component) {
    T& inserted = *component;
    components_.push_back(std::move(component));
    return inserted;
  }

 protected:
  // Destroys the owned components now, newest first.
  void DestroyComponents();

 private:
  std::vector<std::unique_ptr<TComponent>> components_;
};

}  // namespace platform
