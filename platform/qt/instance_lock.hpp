#pragma once

#include <xcb/xcb.h>

#include <string_view>

#include "running_instance.hpp"

namespace platform {

// At most one running program per user and X display, where no session bus keeps it to one per
// session: the owner of an X selection named after both is the running one. Needs Qt's
// connection to the X server; on other Qt platforms (Wayland, offscreen) there is no lock and
// every start runs.
class InstanceLock {
 public:
  // Takes the lock, unless another instance holds it.
  InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // Gives the lock up: the next start runs.
  ~InstanceLock();

  // True when another instance holds the lock; this one is to end.
  bool AnotherRuns() const { return anotherRuns_; }

  // Names the main window that a later start brings forward.
  void SetMainWindow(xcb_window_t window);
  // Brings the main window of the instance that holds the lock forward, for the user's start
  // of this one with that startup notification id (empty if none), once that instance has shown
  // that it handles its window's events: it answers a ping (_NET_WM_PING) there. One that does
  // not answer in time is left as it is (kSilent); where it has ended meanwhile, nothing is
  // done (kGone) and the lock can be taken anew.
  RunningInstance BringRunningForward(std::string_view startupId);

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t name_ = XCB_NONE;
  // Ours, unmapped: it owns the selection and carries the main window in a property.
  xcb_window_t owner_ = XCB_NONE;
  // The other instance's, while it holds the lock.
  xcb_window_t runningOwner_ = XCB_NONE;
  bool anotherRuns_ = false;
};

}  // namespace platform
