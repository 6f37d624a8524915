/*
 * Drives the program through key presses and judges it by what it leaves in its logs: window
 * titles, key events, words on stderr, and the session's record of bus messages. Most checks
 * follow one pattern: note how many titles or deliveries there are, tap a key, then look only at
 * what came after. The log counts serve as the clock between press and effect, so the baseline has
 * to be read before the tap. The larger scenarios start the portal and the program in a set order
 * and then reuse the smaller checks.
 */
#include "desktop_fixture.hpp"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "fake_keyboard.hpp"
#include "foreign_windows.hpp"
#include "keys_command.hpp"
#include "keys_sentences.hpp"
#include "program_fixture.hpp"

using namespace std::chrono_literals;

// Without a newline, find gives npos and substr returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::size_t LinesIn(const std::string& said) {
  return static_cast<std::size_t>(std::count(said.begin(), said.end(), '\n'));
}

std::unique_ptr<DesktopProgram> ProgramOnDesktop::Start(const std::string& executable) {
  auto program = std::make_unique<DesktopProgram>(executable, Session().Environment());
  EXPECT_TRUE(program->WaitForTitle(kTitle).has_value()) << program->Said();
  return program;
}

bool ProgramOnDesktop::DealWithF5(DesktopProgram& program) {
  return x11test::WaitUntil(
      [&] {
        // The baseline is read anew for each attempt, so only a title set after this press ends
        // the wait. An attempt gets 2 s before F5 is tapped again.
        const std::size_t before = program.Titles().size();
        Tap(kKeyF5);
        return program.WaitForTitle(kRunning, before, 2s).has_value();
      },
      30s);
}

std::size_t ProgramOnDesktop::F6Delivered(const DesktopProgram& program) const {
  // One press may arrive by more than one way and add more than 1, and KeyPresses counts whichever
  // key was pressed. Callers therefore read the sum just before tapping F6 and test only that it
  // grew.
  return Session().Activations("F6") + Session().ActionCalls("stop") + program.KeyPresses();
}

void ProgramOnDesktop::ExpectF6Stops(DesktopProgram& program) {
  const std::size_t before = F6Delivered(program);
  Tap(kKeyF6);
  ASSERT_TRUE(x11test::WaitUntil([&] { return F6Delivered(program) > before; }, 10s))
      << "F6 did not reach the program";
  // Delivery is not yet handling: the pause lets the program act on the press before the titles
  // are counted. The second wait is longer than a second, so a clock still running would have set
  // at least one more title.
  std::this_thread::sleep_for(200ms);
  const std::size_t stopped = program.Titles().size();
  std::this_thread::sleep_for(1100ms);
  EXPECT_EQ(program.Titles().size(), stopped) << program.CurrentTitle();
  // Stopping has to leave the elapsed time in the title, not bring back the plain one.
  EXPECT_TRUE(program.CurrentTitle().starts_with(kRunning)) << program.CurrentTitle();
}

void ProgramOnDesktop::ExpectRounds(DesktopProgram& program, int rounds) {
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::size_t before = program.Titles().size();
    Tap(kKeyF5);
    const auto started = program.WaitForTitle(kRunning, before, 5s);
    ASSERT_TRUE(started.has_value()) << program.CurrentTitle();
    // The first running title after the press must read zero; a clock that merely resumed would
    // show its earlier time.
    EXPECT_EQ(ProgramOnDisplay::ElapsedIn(started->text), "00:00:00");
    // Stopped, once the press is through: no title more while a running clock would have
    // written the next second. A desktop under load may pass the press on late.
    const std::size_t stops = F6Delivered(program);
    Tap(kKeyF6);
    ASSERT_TRUE(x11test::WaitUntil([&] { return F6Delivered(program) > stops; }, 10s))
        << "F6 did not reach the program";
    std::this_thread::sleep_for(200ms);
    const std::size_t stopped = program.Titles().size();
    std::this_thread::sleep_for(1100ms);
    ASSERT_EQ(program.Titles().size(), stopped) << program.CurrentTitle();
  }
}

void ProgramOnDesktop::ExpectOneDeal(DesktopProgram& program) {
  const std::size_t before = program.Titles().size();
  Tap(kKeyF5);
  // Waiting for the first full second leaves time for a second delivery of the same press to show
  // itself as another deal.
  ASSERT_TRUE(program.WaitForTitle(kRunning + "00:00:01", before, 5s).has_value())
      << program.CurrentTitle();
  // One deal: its title, then the stopwatch counting from zero without a second start.
  std::vector<std::string> titles;
  for (const auto& title : program.Titles()) {
    titles.push_back(title.text);
  }
  // Titles from before the press are dropped: with 5 before and 9 now, the last 4 remain and
  // front() is the first one the press caused.
  titles.erase(titles.begin(), titles.begin() + static_cast<std::ptrdiff_t>(before));
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), kTitle);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), kTitle), 1);
  const auto zero = std::find(titles.begin(), titles.end(), kRunning + "00:00:00");
  const auto one = std::find(titles.begin(), titles.end(), kRunning + "00:00:01");
  // If the zero title is missing, find returns end(), which is never less than another position,
  // so this fails as well.
  EXPECT_LT(zero, one);
  EXPECT_EQ(std::find(one, titles.end(), kTitle), titles.end());
}

void ProgramOnDesktop::ExpectF5OnlyInTheWindow(DesktopProgram& program) {
  const std::size_t before = program.Titles().size();
  // Read before the tap, so that the deal and the window's own key event can be compared for this
  // one press. Both absent is as good a result as both present.
  const std::size_t pressed = program.KeyPresses();
  Tap(kKeyF5);
  const bool dealt = program.WaitForTitle(kRunning, before, 3s).has_value();
  // The desktop passed the press on to the window if it had the focus: its own key deals then.
  EXPECT_EQ(dealt, program.KeyPresses() > pressed) << program.CurrentTitle();
  if (dealt) {
    // Leaves the stopwatch stopped when the press did deal.
    ExpectF6Stops(program);
  }
}

void ProgramOnDesktop::ExpectF5Restarts(DesktopProgram& program) {
  const std::size_t before = program.Titles().size();
  Tap(kKeyF5);
  const auto restarted = program.WaitForTitle(kRunning, before, 5s);
  ASSERT_TRUE(restarted.has_value()) << program.CurrentTitle();
  EXPECT_EQ(ProgramOnDisplay::ElapsedIn(restarted->text), "00:00:00");
}

void ProgramOnDesktop::ExpectASecondStartToEnd() const {
  DesktopProgram second(SIXTEEN_INSTALLED_PROGRAM, Session().Environment());
  const auto status = second.Process().Wait(20s);
  ASSERT_TRUE(status.has_value()) << "the second start still runs";
  // WEXITSTATUS means something only after a normal exit, so death by a signal has to be ruled out
  // first.
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(second.Titles().empty()) << second.CurrentTitle();
  EXPECT_EQ(second.Said(), "");
}

void ProgramOnDesktop::ExpectTheUnknownTreesBuildSaysWhy() {
  // The portal comes first, without the system's applications, so that an installed desktop file
  // cannot stand in for the one the tree's build lacks.
  StartPortal(DesktopSession::Applications::kHomeOnly);
  auto tree = Start(SIXTEEN_TREE_PROGRAM);
  const std::string said = WaitForWords(*tree);
  EXPECT_EQ(LinesIn(said), 1U) << said;
  EXPECT_TRUE(said.starts_with(kSays + "global hot keys are unavailable")) << said;
  EXPECT_NE(said.find(SIXTEEN_APP_ID), std::string::npos) << said;
  EXPECT_NE(said.find("install the package"), std::string::npos) << said;
  ExpectF5OnlyInTheWindow(*tree);
  EXPECT_TRUE(tree->Process().Running());
}

void ProgramOnDesktop::ExpectTheKeys(DesktopProgram& program, bool firstStart) {
  if (firstStart) {
    // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(AllowTheKeys()) << program.Said();
  }
  ASSERT_TRUE(DealWithF5(program)) << program.Said();
  ExpectF6Stops(program);
  EXPECT_TRUE(program.Process().Running());
  // Checked last, so that words said at any time up to here, during the key presses too, fail the
  // check.
  EXPECT_EQ(program.Said(), "");
}

void ProgramOnDesktop::ExpectTheNamedTreesBuildToGetTheKeys() {
  // The desktop file is written before the portal and the program start, so both find it in place
  // from the beginning.
  NameTreeBuild();
  StartPortal(DesktopSession::Applications::kHomeOnly);
  auto tree = Start(SIXTEEN_TREE_PROGRAM);
  ExpectTheKeys(*tree);
}

void ProgramOnDesktop::ExpectTheKeysShared() {
  bool firstStart = true;
  for (const std::string executable :
       {SIXTEEN_INSTALLED_PROGRAM, SIXTEEN_TREE_PROGRAM, SIXTEEN_INSTALLED_PROGRAM}) {
    SCOPED_TRACE(executable);
    auto program = Start(executable);
    ExpectTheKeys(*program, firstStart);
    // Each program has to be gone before the next starts: as ExpectASecondStartToEnd checks, a
    // start beside a running one exits without setting a title, and Start would wait in vain.
    program->End();
    // Later starts skip AllowTheKeys, so they pass only if the first permission still holds.
    firstStart = false;
  }
}

void ProgramOnDesktop::ExpectTheCommandToGetTheKeysOfferedAgain(DesktopProgram& program) {
  const std::string said = WaitForWords(program);
  EXPECT_NE(said.find("run sixteen-keys"), std::string::npos) << said;
  const x11test::Finished asked = Session().RunKeysCommand();
  EXPECT_EQ(asked.status, keys::kYourTurn) << asked.stderrText;
  EXPECT_EQ(asked.stderrText, KeysCommandSays(keys::AskedText()));
  ASSERT_TRUE(AllowTheKeys()) << program.Said() << Session().User().Stderr();
  ASSERT_TRUE(DealWithF5(program)) << program.Said();
  ExpectF6Stops(program);
  x11test::Process& other = Desktop().OpenOtherWindow();
  // The rounds prove global keys only once the focus has left; before that, the window's own keys
  // could make them pass.
  ASSERT_TRUE(x11test::WaitUntil([&] { return !program.HasKeyboardFocus(); }, 20s))
      << other.Stderr();
  ExpectRounds(program, 10);
  // The desktop had the keys: the window in front never saw them.
  EXPECT_EQ(other.Stderr().find("key key: "), std::string::npos) << other.Stderr();
  const x11test::Finished held = Session().RunKeysCommand();
  EXPECT_EQ(held.status, keys::kDone);
  EXPECT_EQ(held.stderrText, KeysCommandSays(keys::HeldText()));
}

void ProgramOnDesktop::ExpectBindingNamesTheWindow(DesktopProgram& program) {
  std::vector<DesktopSession::Binding> bindings;
  const auto passedOn = [&] {
    // Each poll replaces the list, so after the wait it holds the calls seen at the last look.
    // Waiting for the backend's call means the portal has already forwarded the request.
    bindings = Session().Bindings();
    return std::any_of(bindings.begin(), bindings.end(), [](const auto& binding) {
      return binding.interface == "org.freedesktop.impl.portal.GlobalShortcuts";
    });
  };
  ASSERT_TRUE(x11test::WaitUntil(passedOn, 30s)) << bindings.size() << " BindShortcuts seen";
  // The first call's parent is the yardstick: each call seen, to the frontend or to the backend,
  // must carry the same one.
  const std::string parent = bindings.front().parentWindow;
  for (const auto& binding : bindings) {
    EXPECT_EQ(binding.parentWindow, parent) << binding.interface;
  }
  const std::string prefix = "wayland:";
  ASSERT_TRUE(parent.starts_with(prefix)) << "parent_window \"" << parent << "\"";
  // For example, "wayland:abc" gives the handle "abc".
  const std::string handle = parent.substr(prefix.size());
  RecordProperty("parent_window", parent);
  ForeignWindows windows(Session().RuntimeDir(), Session().Socket());
  EXPECT_TRUE(windows.Names(handle)) << handle;
  // The counter-check: if a made-up handle were also accepted, the check above would prove
  // nothing.
  EXPECT_FALSE(windows.Names(handle + "-made-up")) << "an import of any handle looks alive";
  program.End();
  // The connection in windows stays open past the program's end, so the same observer sees the
  // handle go.
  EXPECT_TRUE(x11test::WaitUntil([&] { return !windows.Names(handle); }, 10s))
      << "the handle outlived the program";
}

void ProgramOnDesktop::NameTreeBuild() const {
  std::ifstream entry(SIXTEEN_DESKTOP_ENTRY);
  if (!entry) {
    // Without this, an unreadable entry would yield a file holding nothing but the NoDisplay line.
    throw std::runtime_error("cannot read " + std::string(SIXTEEN_DESKTOP_ENTRY));
  }
  std::ostringstream text;
  for (std::string line; std::getline(entry, line);) {
    // The whole line is replaced, so arguments after the original command are dropped; other lines
    // are copied as they are.
    text << (line.starts_with("Exec=") ? "Exec=" + std::string(SIXTEEN_TREE_PROGRAM) : line)
         << "\n";
  }
  text << "NoDisplay=true\n";
  const std::filesystem::path applications =
      std::filesystem::path(Session().Environment().at("XDG_DATA_HOME")) / "applications";
  std::filesystem::create_directories(applications);
  std::ofstream(applications / (SIXTEEN_APP_ID ".desktop")) << text.str();
}

std::string ProgramOnDesktop::WaitForWords(const DesktopProgram& program) {
  // A timeout is not reported here: the result is then empty, and the caller's checks on the text
  // have to catch it.
  x11test::WaitUntil([&] { return !program.Said().empty(); }, 20s);
  return program.Said();
}
