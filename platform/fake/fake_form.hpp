#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hotkey.hpp"

// A window system that exists only in memory, for tests of the shared code above the backends:
// its forms run what is posted to them when told, its hot keys are granted or refused as a test
// says, and its lines and notices are kept instead of shown.
namespace platform::fake {

// What the fake backend answers to the next registrations: true grants a key.
void GrantHotKeys(bool granted);
// The keys the fake backend was asked for, in order, since the last Reset.
const std::vector<HotKey>& RegisteredHotKeys();
// The lines reported on stderr and the notices shown, in order, since the last Reset.
const std::vector<std::string>& ReportedLines();
const std::vector<std::string>& Notices();
// Forgets the registrations, lines and notices, and grants keys again.
void Reset();

}  // namespace platform::fake

namespace platform {

class TForm;

namespace fake {
// Runs what was posted to the form, in order, until nothing is left.
void RunPosted(TForm& form);
}  // namespace fake

}  // namespace platform
