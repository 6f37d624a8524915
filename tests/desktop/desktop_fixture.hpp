#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "desktop_program.hpp"
#include "desktop_session.hpp"

// The first line of a text, for a test that cannot set up its world to say why in one line.
std::string FirstLine(const std::string& text);
// How many lines the program said.
std::size_t LinesIn(const std::string& said);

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
  // Stopped, once the press is through, by whichever way it reaches the program: the portal, the
  // desktop's key bindings running the action (a command started for each press, late on a
  // desktop under load), or the window's own key.
  void ExpectF6Stops(DesktopProgram& program);
  // How many F6 presses have reached the program so far, by any of those ways.
  std::size_t F6Delivered(const DesktopProgram& program) const;
  // One press of F5 deals once: one new board, and the stopwatch from zero past its first second
  // with no second start, whichever ways the press reaches the program.
  void ExpectOneDeal(DesktopProgram& program);
  // `rounds` times F5 then F6, the keys already working: each F5 starts the stopwatch from
  // nothing, each F6 stops it.
  void ExpectRounds(DesktopProgram& program, int rounds);
  // F5 is not the program's system-wide: it deals only where the desktop passed the press on to
  // the program's window, which has the keyboard focus.
  void ExpectF5OnlyInTheWindow(DesktopProgram& program);
  // F5 with the stopwatch stopped starts it again from nothing.
  void ExpectF5Restarts(DesktopProgram& program);
  // A second start of the installed program ends at once with status 0, with no window of its
  // own and nothing said.
  void ExpectASecondStartToEnd() const;

  // The build from the tree and the installed package in one home, as a user who tried the one
  // before installing the other has them.
  // The tree's build, which the portal knows no desktop file for, says why it has no keys and
  // what to do, and runs on without them.
  void ExpectTheUnknownTreesBuildSaysWhy();
  // `program` gets F5 and F6 from the desktop and says nothing; at its first start in the home
  // they are allowed as its user would.
  void ExpectTheKeys(DesktopProgram& program, bool firstStart = true);
  // The tree's build with the desktop file `./dev run` gives it gets the keys as the package
  // would.
  void ExpectTheNamedTreesBuildToGetTheKeys();
  // The package, the tree's build after it and the package again: one id, the same keys, asked
  // for once.
  void ExpectTheKeysShared();

  // After the user declined the keys, sixteen-keys has the desktop offer them again, as the
  // program's line tells: the desktop asks, and once its user allows them they work with another
  // window in front, and sixteen-keys says they are global.
  void ExpectTheCommandToGetTheKeysOfferedAgain(DesktopProgram& program);

  // The program's BindShortcuts names its window as the parent of the desktop's dialog, and the
  // portal passes that on to its backend: "wayland:" and a handle by which the compositor knows
  // a live window, one that goes with the program. Ends the program.
  void ExpectBindingNamesTheWindow(DesktopProgram& program);

  virtual const DesktopSession& Session() const = 0;
  // The same session, to start more in it.
  virtual DesktopSession& Desktop() = 0;
  virtual void Tap(std::uint32_t keyCode) = 0;
  // Starts the desktop's portal, or its frontend anew.
  virtual void StartPortal(DesktopSession::Applications known) = 0;
  // Allows the keys the program asks for where the desktop asks its user; false if it asked and
  // could not be answered.
  virtual bool AllowTheKeys() { return true; }
};

// How sixteen-keys says a sentence on stderr.
inline std::string KeysCommandSays(const std::string& sentence) {
  return "sixteen-keys: " + sentence + "\n";
}

// The first line the program says starts so.
inline const std::string kSays = std::string(SIXTEEN_EXECUTABLE) + ": ";
// What the program's line adds where the desktop holds no key for it, the session bus there.
inline const std::string kInTheWindow =
    "F5 and F6 work in Sixteen's window; to have them anywhere, run sixteen-keys, or bind F5 to "
    "\"gapplication "
    "action " SIXTEEN_APP_ID " deal\" and F6 to \"gapplication action " SIXTEEN_APP_ID
    " stop\" in the desktop's keyboard settings";
