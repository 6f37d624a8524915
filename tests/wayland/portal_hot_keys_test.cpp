#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "portal_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

const std::string kBothKeys =
    "F5[Deals a new board and starts the stopwatch|F5] F6[Stops the stopwatch|F6]";
// Where the desktop holds no key for the program, they work in its window, and the desktop's own
// key bindings can run them.
const std::string kInTheWindow =
    "F5 and F6 work in Sixteen's window; to have them anywhere, run sixteen-keys, or bind F5 to "
    "\"gapplication action "
    "invalid.example.sixteen deal\" and F6 to \"gapplication action invalid.example.sixteen "
    "stop\" in the desktop's keyboard settings";
const std::string kNotAllowed =
    "sixteen: F5 and F6 were not allowed by the desktop; Sixteen asks for them again when it "
    "next starts; " +
    kInTheWindow + "\n";

// How the portal answers, and what the program must make of it.
struct BindCase {
  const char* name;
  std::vector<std::string> portalOptions;
  // Bindings the desktop holds from an earlier run, as the state file keeps them.
  const char* storedBindings;
  std::map<std::string, std::string> environment;
  // The shortcuts BindShortcuts is asked for; empty when it must not be called.
  std::string bound;
  // The portal call whose answer ends the setting up.
  const char* lastResponse;
  std::string stderrText;
  bool f5Works;
};

void PrintTo(const BindCase& c, std::ostream* os) { *os << c.name; }

bool HasCase(const BindCase& c, const std::string& portalCase) {
  return c.portalOptions == std::vector<std::string>{"--case", portalCase};
}

const BindCase kBindCases[] = {
    {"Success", {}, nullptr, {}, kBothKeys, "Responded BindShortcuts", "", true},
    {"ChineseDescriptions",
     {},
     nullptr,
     {{"LANGUAGE", "zh_CN"}},
     "F5[重新排列方格并开始计时|F5] F6[停止计时|F6]",
     "Responded BindShortcuts",
     "",
     true},
    {"UserDeclined",
     {"--case", "declined"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "sixteen: F5 and F6 were declined; the desktop's keyboard shortcut settings can set them; " +
         kInTheWindow + "\n",
     false},
    // GNOME's Cancel answers so too, and the user cannot be told from a failure.
    {"GnomeCancelOrPortalError",
     {"--case", "error"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     kNotAllowed,
     false},
    {"GnomeAdd",
     {"--case", "gnome-add"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "",
     true},
    {"TriggerChangedByTheDesktop",
     {"--case", "changed-trigger"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "sixteen: F5 is on CTRL+F5 on this desktop; the desktop's keyboard shortcut settings can "
     "change it\n",
     true},
    {"KeyLeftUnbound",
     {"--case", "unbound"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "sixteen: F6 was not allowed by the desktop; Sixteen asks for it again when it next starts; "
     "F6 works in Sixteen's window; to have it anywhere, run sixteen-keys, or bind F6 to "
     "\"gapplication action "
     "invalid.example.sixteen stop\" in the desktop's keyboard settings\n",
     true},
    // KDE's portal answers with the keys as asked; its shortcuts daemon knows who has F5.
    {"KeyHeldByAnotherShortcutOnKde",
     {"--case", "kde-held-elsewhere"},
     nullptr,
     {},
     kBothKeys,
     "KGlobalAccel.action 0x1000035",
     "sixteen: F5 is already taken by another program; it will not reach this window; the "
     "desktop's keyboard shortcut settings can give it to Sixteen\n",
     true},
    // KDE 6.3 binds with no key on a shortcut when another of its shortcuts has the key; with no
    // daemon to ask, that is what Sixteen takes it for.
    {"NoTriggerAndNoDaemonToAsk",
     {"--case", "no-trigger"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "sixteen: F5 and F6 are already taken by other programs; they will not reach this window; "
     "the desktop's keyboard shortcut settings can give them to Sixteen\n",
     false},
    // KDE 6.7 keeps the keys the user declined with none on them, and binds them so, asking
    // nothing: no other program has them.
    {"NoTriggerOnKeysDeclinedBefore",
     {"--case", "kde-declined-before"},
     nullptr,
     {},
     kBothKeys,
     "KGlobalAccel.action 0x1000035",
     "sixteen: F5 and F6 have no key on this desktop (declined before); its keyboard shortcut "
     "settings can set them; " +
         kInTheWindow + "\n",
     false},
    // KDE lists the keys with no trigger after the user declined them, or another of its
    // shortcuts took one: bound again, its shortcuts daemon tells which, once.
    {"KeysListedWithNoTrigger",
     {"--case", "kde-held-elsewhere"},
     R"({"sixteen": {"F5": "", "F6": ""}})",
     {},
     kBothKeys,
     "KGlobalAccel.action 0x1000035",
     "sixteen: F5 is already taken by another program; it will not reach this window; the "
     "desktop's keyboard shortcut settings can give it to Sixteen\n",
     true},
    {"RequestPathOtherThanPredicted",
     {"--case", "other-request-path"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "",
     true},
    {"NoRegistry",
     {"--case", "no-registry"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "",
     true},
    // Nothing is bound that the desktop would keep under a name of its own making.
    {"RegistryRefusesTheId",
     {"--case", "registry-refuses"},
     nullptr,
     {},
     "",
     "Register",
     "sixteen: the desktop portal does not know the application id invalid.example.sixteen (App "
     "info not found for 'invalid.example.sixteen'); it gives global keys only to installed "
     "programs: install the package, or start the build with ./dev run; the hot keys reach this "
     "window only while an X11 window has the keyboard focus\n",
     false},
    // Bound again in each session, as KDE 6.7 needs to make them active.
    {"AlreadyBound",
     {},
     R"({"sixteen": {"F5": "F5", "F6": "F6"}})",
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "",
     true},
    {"AlreadyBoundOnGnome",
     {},
     R"({"sixteen": {"F5": "Press F5", "F6": "Press F6"}})",
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "",
     true},
    {"OneKeyAlreadyBound",
     {},
     R"({"sixteen": {"F6": "F6"}})",
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "",
     true},
};

// The calls the program made of the Registry and the GlobalShortcuts interface, in order; the
// portal's other interfaces are the toolkit's business.
std::vector<std::string> ShortcutCalls(const std::vector<std::string>& log) {
  std::vector<std::string> calls;
  for (const std::string& line : log) {
    const std::string method = line.substr(0, line.find(' '));
    if (method == "Register" || method == "CreateSession" || method == "ListShortcuts" ||
        method == "BindShortcuts" ||
        line.rfind("Get org.freedesktop.portal.GlobalShortcuts ", 0) == 0) {
      calls.push_back(line);
    }
  }
  return calls;
}

class PortalBinding : public ProgramWithPortal, public testing::WithParamInterface<BindCase> {};

TEST_P(PortalBinding, BindsOnceAndDeliversWhatIsBound) {
  const BindCase& c = GetParam();
  if (c.storedBindings != nullptr) {
    std::ofstream(statePath) << c.storedBindings;
  }
  extraEnvironment = c.environment;
  StartPortal(c.portalOptions);
  Start();
  ASSERT_TRUE(PortalLogged(c.lastResponse)) << program->Stderr();
  EXPECT_TRUE(StderrIs(c.stderrText)) << program->Stderr();

  // The application id first, then the session under the fixed token, the keys in its options.
  const std::vector<std::string> calls = ShortcutCalls(PortalLog());
  std::vector<std::string> expected;
  if (!HasCase(c, "no-registry")) {
    expected.emplace_back("Register invalid.example.sixteen");
  }
  if (!HasCase(c, "registry-refuses")) {
    expected.emplace_back("Get org.freedesktop.portal.GlobalShortcuts version");
    const std::string allKeys = c.environment.empty() ? kBothKeys : c.bound;
    expected.push_back("CreateSession session_handle_token=sixteen shortcuts=" + allKeys);
    expected.emplace_back("ListShortcuts");
  }
  if (!c.bound.empty()) {
    expected.push_back("BindShortcuts " + c.bound + " parent_window=x11:");
  }
  ASSERT_EQ(calls.size(), expected.size()) << testing::PrintToString(calls);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].rfind(expected[i], 0), 0U) << calls[i];
  }

  if (c.f5Works) {
    const auto before = Board();
    ASSERT_TRUE(Send("Activated", "ours", "F5"));
    ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
    EXPECT_NE(Board(), before);
  }
  EXPECT_TRUE(StderrIs(c.stderrText)) << program->Stderr();
  EXPECT_TRUE(program->Running());
}

INSTANTIATE_TEST_SUITE_P(Portal, PortalBinding, testing::ValuesIn(kBindCases),
                         [](const testing::TestParamInfo<BindCase>& info) {
                           return info.param.name;
                         });

// The desktop delivers F5 the moment it holds the key, the program just shown: it deals, once.
class PortalPressedAtOnce : public ProgramWithPortal {};

TEST_F(PortalPressedAtOnce, DealsOnceOnAnF5ActivatedAsSoonAsTheKeyIsBound) {
  StartPortal({"--activate-when-bound", "F5"});
  Start();
  ASSERT_TRUE(PortalLogged("Activated F5")) << program->Stderr();
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  // A second deal would write the base title again.
  EXPECT_FALSE(WaitUntil([&] { return Title() == kTitle; }, 1500ms));
  EXPECT_EQ(program->Stderr(), "");
}

const std::string kF6Moved =
    "sixteen: F6 is on CTRL+F6 on this desktop; the desktop's keyboard shortcut settings can "
    "change it\n";

// The portal set up, F5 and F6 bound.
class PortalHotKeys : public ProgramWithPortal {
 protected:
  void SetUp() override {
    ProgramWithPortal::SetUp();
    StartPortal({});
    Start();
    ASSERT_TRUE(PortalLogged("Responded BindShortcuts")) << program->Stderr();
  }

  bool ChangeShortcuts(const std::string& dictionary) const {
    return bus.Call(portalName, "/org/sixteen/TestPortal", "org.sixteen.TestPortal.ChangeShortcuts",
                    {"dict:string:string:" + dictionary});
  }
};

TEST_F(PortalHotKeys, F5DealsAndStartsTheClockAndF6FreezesIt) {
  const auto before = Board();
  ASSERT_TRUE(Send("Activated", "ours", "F5"));
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  EXPECT_NE(Board(), before);
  ASSERT_TRUE(WaitUntil([&] { return Elapsed() == "00:00:01"; }, 5s)) << Title();
  ASSERT_TRUE(Send("Activated", "ours", "F6"));
  // Once the desktop moves a key the program says so, and so has handled the F6 before.
  ASSERT_TRUE(ChangeShortcuts("F5,F5,F6,CTRL+F6"));
  ASSERT_TRUE(StderrIs(kF6Moved));
  const std::string frozen = Title();
  EXPECT_FALSE(WaitUntil([&] { return Title() != frozen; }, 1500ms)) << "the clock ran on after F6";
}

TEST_F(PortalHotKeys, IgnoresForeignSessionsUnknownIdsAndDeactivation) {
  const auto before = Board();
  ASSERT_TRUE(Send("Activated", "foreign", "F5"));
  ASSERT_TRUE(Send("Activated", "ours", "F7"));
  ASSERT_TRUE(Send("Activated", "ours", "5"));
  ASSERT_TRUE(Send("Deactivated", "ours", "F5"));
  // Signals reach the program in order: once it reports this one, it has seen the others.
  ASSERT_TRUE(ChangeShortcuts("F5,F5,F6,CTRL+F6"));
  ASSERT_TRUE(StderrIs(kF6Moved));
  EXPECT_EQ(Title(), kTitle);
  EXPECT_EQ(Board(), before);
}

// The desktop's own words for the keys asked for are no change.
TEST_F(PortalHotKeys, SaysNothingOfShortcutsChangedToWhatWasAsked) {
  ASSERT_TRUE(ChangeShortcuts("F5,Press F5,F6,Press F6"));
  ASSERT_TRUE(ChangeShortcuts("F5,F5,F6,F6"));
  ASSERT_TRUE(ChangeShortcuts("F5,F5,F6,CTRL+F6"));
  ASSERT_TRUE(StderrIs(kF6Moved)) << program->Stderr();
}

// The desktop's dialog belongs to the program's window.
TEST_F(PortalHotKeys, NamesItsWindowAsTheDialogsParent) {
  std::vector<std::string> binds;
  for (const std::string& line : PortalLog()) {
    if (line.rfind("BindShortcuts ", 0) == 0) {
      binds.push_back(line);
    }
  }
  ASSERT_EQ(binds.size(), 1U);
  std::ostringstream parent;
  parent << " parent_window=x11:" << std::hex << *window;
  const std::string expected = parent.str();
  ASSERT_GE(binds[0].size(), expected.size());
  EXPECT_EQ(binds[0].substr(binds[0].size() - expected.size()), expected) << binds[0];
}

TEST_F(PortalHotKeys, ReportsChangedTriggersAndDeliversWhatStaysBound) {
  ASSERT_TRUE(ChangeShortcuts("F5,CTRL+F5"));
  ASSERT_TRUE(
      StderrIs("sixteen: F5 is on CTRL+F5 on this desktop; the desktop's keyboard shortcut "
               "settings can change it\nsixteen: the desktop took F6 from Sixteen; its keyboard "
               "shortcut settings can give it back\n"));
  ASSERT_TRUE(Send("Activated", "ours", "F5"));
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
}

// The new session binds the keys in it again: KDE 6.7 makes them active only so.
TEST_F(PortalHotKeys, PortalRestartMakesANewSessionAndBindsTheKeysInIt) {
  StopPortal();
  ASSERT_TRUE(
      StderrIs("sixteen: the desktop portal went away; the hot keys are off until it is "
               "back\n"));
  StartPortal({});
  ASSERT_TRUE(PortalLogged("Responded BindShortcuts", 2)) << program->Stderr();
  EXPECT_EQ(CountLogged("CreateSession"), 2U);
  EXPECT_EQ(CountLogged("Register"), 2U);
  EXPECT_EQ(CountLogged("BindShortcuts " + kBothKeys), 2U);
  const auto before = Board();
  ASSERT_TRUE(Send("Activated", "ours", "F5"));
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  EXPECT_NE(Board(), before);
  EXPECT_TRUE(program->Running());
}

TEST_F(PortalHotKeys, ClosedSessionIsReportedAndRenewedWhenThePortalComesBack) {
  ASSERT_TRUE(
      bus.Call(portalName, "/org/sixteen/TestPortal", "org.sixteen.TestPortal.CloseSession"));
  ASSERT_TRUE(
      StderrIs("sixteen: the desktop portal closed the hot keys' session; the hot keys "
               "are off until it is back\n"));
  StopPortal();
  StartPortal({});
  ASSERT_TRUE(PortalLogged("Responded BindShortcuts", 2)) << program->Stderr();
  ASSERT_TRUE(Send("Activated", "ours", "F5"));
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
  EXPECT_TRUE(program->Running());
}

// A Wayland session whose portal cannot give global shortcuts: the X11 grabs, and one line.
struct FallbackCase {
  const char* name;
  // Options of the test portal, or none for no portal at all.
  std::optional<std::vector<std::string>> portalOptions;
  std::string stderrText;
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class PortalFallback : public ProgramWithPortal,
                       public testing::WithParamInterface<FallbackCase> {};

TEST_P(PortalFallback, GrabsTheKeysOnXAndSaysWhereTheyWork) {
  if (GetParam().portalOptions) {
    StartPortal(*GetParam().portalOptions);
  }
  Start();
  ASSERT_TRUE(StderrIs(GetParam().stderrText)) << program->Stderr();
  client->CreateFocusWindow();
  client->Tap(x11test::kF5);
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
}

INSTANTIATE_TEST_SUITE_P(
    Portal, PortalFallback,
    testing::Values(
        FallbackCase{"NoPortal", std::nullopt,
                     "sixteen: there is no desktop portal; the hot keys reach this window only "
                     "while an X11 window has the keyboard focus\n"},
        FallbackCase{"NoGlobalShortcuts", std::vector<std::string>{"--case", "no-shortcuts"},
                     "sixteen: the desktop portal offers no global shortcuts; the hot keys reach "
                     "this window only while an X11 window has the keyboard focus\n"}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

// A portal that comes up only after the program (the order of a login, a portal the bus cannot
// start): the keys go to it as soon as it is there, and the X11 grabs are let go.
class LatePortal : public ProgramWithPortal {};

TEST_F(LatePortal, TakesTheKeysAndReleasesTheGrabs) {
  const std::string noPortal =
      "sixteen: there is no desktop portal; the hot keys reach this window only while an X11 "
      "window has the keyboard focus\n";
  Start();
  ASSERT_TRUE(StderrIs(noPortal)) << program->Stderr();
  client->CreateFocusWindow();
  client->Tap(x11test::kF5);
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();

  StartPortal({});
  ASSERT_TRUE(PortalLogged("Responded BindShortcuts")) << program->Stderr();
  ASSERT_TRUE(
      StderrIs(noPortal + "sixteen: the desktop portal is up now; the hot keys go through it\n"))
      << program->Stderr();
  // F5 reaches another X client's focus window again: no grab holds it.
  x11test::Client other(xvfb.Display());
  other.CreateFocusWindow();
  other.Tap(x11test::kF5);
  EXPECT_TRUE(WaitUntil([&] { return !other.ReceivedKeys().empty(); }, 5s));
  const auto before = Board();
  ASSERT_TRUE(Send("Activated", "ours", "F5"));
  EXPECT_TRUE(WaitUntil([&] { return Board() != before; }));
  EXPECT_TRUE(program->Running());
}

}  // namespace

namespace {

// A Wayland session with no portal, on a platform without X11 grabs either.
class NoGlobalHotKeys : public ProgramWithPortal {};

TEST_F(NoGlobalHotKeys, SaysSoInOneLineAndRunsOn) {
  extraEnvironment = {{"QT_QPA_PLATFORM", "offscreen"}};
  program =
      std::make_unique<x11test::Process>(std::vector<std::string>{SIXTEEN_PROGRAM}, Environment());
  ASSERT_TRUE(StderrIs(
      "sixteen: global hot keys are unavailable on the offscreen platform: there is no desktop "
      "portal; " +
      kInTheWindow + "\n"))
      << program->Stderr();
  EXPECT_TRUE(program->Running());
}

}  // namespace
