#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "desktop_program.hpp"
#include "desktop_session.hpp"

// The first line of a text, for a test that cannot set up its world to say why in one line.
std::string FirstLine(const std::string& text);

// The installed program on a real desktop of the test's own, its keys pressed where that
// desktop takes them from a keyboard.
class ProgramOnDesktop : public testing::Test {
 protected:
  // Starts the program (the installed one unless told) and waits for its window's title.
  std::unique_ptr<DesktopProgram> Start(const std::string& executable = SIXTEEN_INSTALLED_PROGRAM);
  // Gives the tree's build a desktop file of the installed package's id in the session's home,
  // as `./dev run` does.
  void NameTreeBuild() const;
  // Waits for the program to say something, and returns what it said.
  static std::string WaitForWords(const DesktopProgram& program);
  // Presses F5 until the stopwatch runs, as a user would when the first press comes before
  // the desktop has bound the keys; false if it never does.
  bool DealWithF5(DesktopProgram& program);
  // F6 freezes the title: were the clock still running, a new title would come every 100 ms.
  void ExpectF6Stops(DesktopProgram& program);
  // The program's BindShortcuts names its window as the parent of the desktop's dialog, and the
  // portal passes that on to its backend: "wayland:" and a handle by which the compositor knows
  // a live window, one that goes with the program. Ends the program.
  void ExpectBindingNamesTheWindow(DesktopProgram& program);

  virtual const DesktopSession& Session() const = 0;
  virtual void Tap(std::uint32_t keyCode) = 0;
};
