#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

// The program running while a client of the test's own holds the keyboard focus.
class HotKeys : public ProgramOnDisplay {
 protected:
  void SetUp() override {
    ProgramOnDisplay::SetUp();
    Start();
    client->CreateFocusWindow();
  }
};

struct LockCase {
  bool numLock;
  bool capsLock;

  friend void PrintTo(const LockCase& c, std::ostream* os) {
    *os << "NumLock " << (c.numLock ? "on" : "off") << ", CapsLock " << (c.capsLock ? "on" : "off");
  }
};

class HotKeysWithLocks : public HotKeys, public testing::WithParamInterface<LockCase> {};

TEST_P(HotKeysWithLocks, F5DealsAndStartsTheClockAndF6FreezesIt) {
  client->SetLock(x11test::kNumLock, GetParam().numLock);
  client->SetLock(x11test::kCapsLock, GetParam().capsLock);
  const auto before = Board();
  client->Tap(x11test::kF5);
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  EXPECT_NE(Board(), before);
  ASSERT_TRUE(WaitUntil([&] { return Elapsed() == "00:00:01"; }, 5s)) << Title();
  client->Tap(x11test::kF6);
  std::this_thread::sleep_for(300ms);
  // Frozen: were the clock still running, the seconds would move on within this wait.
  const std::string frozen = Title();
  EXPECT_TRUE(frozen.rfind(kRunning, 0) == 0) << frozen;
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Title(), frozen);
  // Neither key reached the focused client (the lock keys did).
  const auto keys = client->ReceivedKeys();
  EXPECT_EQ(std::count(keys.begin(), keys.end(), x11test::kF5), 0);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), x11test::kF6), 0);
}

INSTANTIATE_TEST_SUITE_P(Locks, HotKeysWithLocks,
                         testing::Values(LockCase{false, false}, LockCase{true, true},
                                         LockCase{true, false}, LockCase{false, true}));

TEST_F(HotKeys, HeldF5RedealsOnEveryRepeat) {
  std::set<std::vector<std::uint32_t>> boards{Board()};
  client->KeyDown(x11test::kF5);
  // The server repeats a held key; every repeat deals a new board.
  WaitUntil(
      [&] {
        boards.insert(Board());
        return boards.size() >= 5;
      },
      10s);
  client->KeyUp(x11test::kF5);
  EXPECT_GE(boards.size(), 5U);
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  client->Tap(x11test::kF6);
  std::this_thread::sleep_for(300ms);
  const std::string frozen = Title();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(Title(), frozen) << "a job outlived F6";
}

// A key typed with modifiers held, and what the focused client must receive for it.
struct TypedKey {
  xcb_keysym_t keysym;
  std::vector<xcb_keysym_t> held;
};

// Every key but F5 and F6 alone: letters, digits, F5 with Shift or Ctrl, the other F keys.
std::vector<TypedKey> KeysOtherThanTheHotKeys() {
  std::vector<TypedKey> keys;
  for (xcb_keysym_t letter = 'a'; letter <= 'z'; ++letter) {
    keys.push_back({letter, {}});
  }
  for (xcb_keysym_t digit = '0'; digit <= '9'; ++digit) {
    keys.push_back({digit, {}});
  }
  keys.push_back({x11test::kF5, {x11test::kShiftL}});
  keys.push_back({x11test::kF5, {x11test::kControlL}});
  for (xcb_keysym_t f = x11test::kF1; f <= x11test::kF12; ++f) {
    if (f != x11test::kF5 && f != x11test::kF6) {
      keys.push_back({f, {}});
    }
  }
  return keys;
}

class OtherKeys : public HotKeys, public testing::WithParamInterface<bool> {};

TEST_P(OtherKeys, StillReachTheFocusedClientAndChangeNothing) {
  client->SetLock(x11test::kNumLock, GetParam());
  const std::size_t lockKeys = client->ReceivedKeys().size();
  const auto before = Board();
  std::vector<xcb_keysym_t> expected;
  for (const TypedKey& key : KeysOtherThanTheHotKeys()) {
    client->Tap(key.keysym, key.held);
    expected.insert(expected.end(), key.held.begin(), key.held.end());
    expected.push_back(key.keysym);
  }
  ASSERT_TRUE(
      WaitUntil([&] { return client->ReceivedKeys().size() >= lockKeys + expected.size(); }, 5s));
  const auto keys = client->ReceivedKeys();
  EXPECT_EQ(
      std::vector<xcb_keysym_t>(keys.begin() + static_cast<std::ptrdiff_t>(lockKeys), keys.end()),
      expected);
  // Whatever the program did with a key it has done once it answers a ping sent after them.
  ASSERT_TRUE(client->Ping(*window));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Title(), kTitle);
  EXPECT_EQ(Board(), before);
}

INSTANTIATE_TEST_SUITE_P(NumLock, OtherKeys, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "On" : "Off";
                         });

TEST_F(HotKeys, F5FollowsItsKeyWhenTheKeymapChanges) {
  // As xmodmap -e 'keycode 71 = F1' -e 'keycode 67 = F5' does on a usual keyboard.
  client->SwapKeys(x11test::kF5, x11test::kF1);
  // The program has handled the change once it answers a ping sent after it.
  ASSERT_TRUE(client->Ping(*window));
  const auto before = Board();
  // F1 is now on F5's old key: it reaches the focused client and deals nothing.
  client->Tap(x11test::kF1);
  ASSERT_TRUE(WaitUntil([&] { return !client->ReceivedKeys().empty(); }, 5s));
  ASSERT_TRUE(client->Ping(*window));
  EXPECT_EQ(Title(), kTitle);
  EXPECT_EQ(Board(), before);
  // F5, on F1's old key, deals and starts the clock, and the focused client never sees it.
  client->Tap(x11test::kF5);
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  EXPECT_NE(Board(), before);
  client->Tap(x11test::kF6);
  ASSERT_TRUE(client->Ping(*window));
  EXPECT_EQ(client->ReceivedKeys(), std::vector<xcb_keysym_t>{x11test::kF1});
}

TEST_F(HotKeys, F5MovedOntoAKeyAnotherProgramHoldsIsReportedInOneLine) {
  x11test::Client other(xvfb.Display());
  ASSERT_TRUE(other.GrabKey(x11test::kF1));
  client->SwapKeys(x11test::kF5, x11test::kF1);
  ASSERT_TRUE(client->Ping(*window));
  EXPECT_EQ(program->Stderr(),
            "sixteen: F5 is already taken by another program; it will not reach this window\n");
  // F6 stays the program's.
  client->Tap(x11test::kF6);
  client->Tap(x11test::kF4);
  ASSERT_TRUE(WaitUntil([&] { return !client->ReceivedKeys().empty(); }, 5s));
  EXPECT_EQ(client->ReceivedKeys(), std::vector<xcb_keysym_t>{x11test::kF4});
  EXPECT_TRUE(program->Running());
}

// Another client grabbed F5 before the program started.
class TakenHotKey : public ProgramOnDisplay {};

TEST_F(TakenHotKey, IsReportedAndTheProgramKeepsRunning) {
  x11test::Client other(xvfb.Display());
  ASSERT_TRUE(other.GrabKey(x11test::kF5));
  Start();
  ASSERT_TRUE(WaitUntil([&] { return !program->Stderr().empty(); }, 5s));
  const std::string err = program->Stderr();
  EXPECT_EQ(err,
            "sixteen: F5 is already taken by another program; it will not reach this window\n");
  // F6 is the program's: it no longer reaches the focused client, F4 still does.
  client->CreateFocusWindow();
  client->Tap(x11test::kF6);
  client->Tap(x11test::kF4);
  ASSERT_TRUE(WaitUntil([&] { return !client->ReceivedKeys().empty(); }, 5s));
  EXPECT_EQ(client->ReceivedKeys(), std::vector<xcb_keysym_t>{x11test::kF4});
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(Title(), kTitle);
}

// WAYLAND_DISPLAY naming no compositor, a plain file, beside a working X display: the program
// runs on X11, where F5 and F6 reach it whichever window has the focus, and says nothing of
// XWayland, which sees keys only while one of its own windows has the focus.
TEST_F(ProgramOnDisplay, WithAWaylandDisplayOfNoCompositorTheKeysAreGlobal) {
  const std::string plainFile = runtimeDir + "/wayland-0";
  std::ofstream{plainFile} << "";
  environment["WAYLAND_DISPLAY"] = plainFile;
  Start();
  client->CreateFocusWindow();
  ASSERT_TRUE(client->Ping(*window));
  client->Tap(x11test::kF5);
  EXPECT_TRUE(TitleStartsWith(kRunning)) << Title();
  const auto keys = client->ReceivedKeys();
  EXPECT_EQ(std::count(keys.begin(), keys.end(), x11test::kF5), 0);
  EXPECT_EQ(program->Stderr(), "");
}

}  // namespace
