#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace keys {

// sixteen-keys' exit statuses, for scripts.
enum ExitStatus : int {
  kDone = 0,        // bound, removed, or nothing to do: F5 and F6 work anywhere, or did already
  kFailed = 1,      // nothing was changed: no bus, no settings store, a store that failed
  kUsage = 2,       // an argument it does not take
  kTaken = 3,       // a key is held by another shortcut: nothing was changed
  kYourTurn = 4,    // the rest is the user's: a dialog to answer, lines to add, settings to set
  kNotRunning = 5,  // the desktop gives keys to the running Sixteen, and none runs
};

// What the user gets to read: sentences for standard error, lines for standard output (the
// configuration lines the user adds to a file, which a redirection can take).
struct Said {
  std::vector<std::string> sentences;
  std::vector<std::string> lines;
  int status = kDone;
};

// What GLib and its settings backend warn of while sixteen-keys works (dconf says so when it could
// not store a change): the last, to be said in sixteen-keys' own sentence, not on its own. dconf
// warns from a thread of its own, as it gets the store's answer.
class Warnings {
 public:
  void Keep(std::string warning) {
    const std::scoped_lock lock(mutex_);
    last_ = std::move(warning);
  }
  // The last warning kept since the last Take, or "".
  std::string Take() {
    const std::scoped_lock lock(mutex_);
    return std::exchange(last_, {});
  }

 private:
  std::mutex mutex_;
  std::string last_;
};

// Keeps every warning of GLib's in `warnings` from now on, instead of printing it; once a process.
void KeepWarnings(Warnings& warnings);

// Runs sixteen-keys with the arguments after its name, in the environment's session.
Said RunKeysCommand(const std::vector<std::string>& arguments, Warnings& warnings);

}  // namespace keys
