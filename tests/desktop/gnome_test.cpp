#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "desktop_fixture.hpp"
#include "fake_keyboard.hpp"
#include "gnome_desktop.hpp"
#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;

// A GNOME session of the test's own; at the first start its dialog asks whether to allow the
// keys.
class OnGnome : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    try {
      desktop = std::make_unique<GnomeDesktop>();
    } catch (const std::exception& error) {
      GTEST_FAIL() << "no GNOME session: " << FirstLine(error.what());
    }
  }

  const DesktopSession& Session() const override { return *desktop; }
  void Tap(std::uint32_t keyCode) override { EXPECT_TRUE(desktop->Tap(keyCode)); }

  // Answers the dialog once it shows.
  bool Answer(const std::string& button) const {
    return x11test::WaitUntil([&] { return desktop->Press(button); }, 30s);
  }

  std::unique_ptr<GnomeDesktop> desktop;
};

TEST_F(OnGnome, AddInTheDialogBindsF5AndF6) {
  auto program = Start();
  ASSERT_TRUE(Answer("Add")) << program->Said();
  ASSERT_TRUE(DealWithF5(*program)) << program->Said();
  ExpectF6Stops(*program);
  EXPECT_TRUE(program->Process().Running());
  // The user allowed what was asked: nothing to say.
  EXPECT_EQ(program->Said(), "");
}

// The dialog stands on the program's window, which mutter exported for it.
TEST_F(OnGnome, TheDialogIsGivenTheWindowByItsExportedHandle) {
  auto program = Start();
  ExpectBindingNamesTheWindow(*program);
  EXPECT_EQ(program->Said(), "");
}

TEST_F(OnGnome, CancelInTheDialogLeavesTheKeysAloneAndTheBoardUp) {
  auto program = Start();
  ASSERT_TRUE(Answer("Cancel")) << program->Said();
  const std::size_t before = program->Titles().size();
  Tap(kKeyF5);
  EXPECT_FALSE(program->WaitForTitle(kRunning, before, 3s).has_value());
  EXPECT_TRUE(program->Process().Running());
  // One line: which keys the desktop did not allow, and what happens about it.
  const std::string said = WaitForWords(*program);
  EXPECT_TRUE(said.starts_with(std::string(SIXTEEN_EXECUTABLE) +
                               ": F5 and F6 were not allowed by the desktop; "))
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

}  // namespace
