#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "portal_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

const std::string kBothKeys = "F5[Sixteen's F5 hot key|F5] F6[Sixteen's F6 hot key|F6]";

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

const BindCase kBindCases[] = {
    {"Success", {}, nullptr, {}, kBothKeys, "Responded BindShortcuts", "", true},
    {"ChineseDescriptions",
     {},
     nullptr,
     {{"LANGUAGE", "zh_CN"}},
     "F5[十六宫格的 F5 热键|F5] F6[十六宫格的 F6 热键|F6]",
     "Responded BindShortcuts",
     "",
     true},
    {"UserDeclined",
     {"--case", "declined"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "sixteen: F5 was not bound: the user declined\nsixteen: F6 was not bound: the user declined\n",
     false},
    {"PortalError",
     {"--case", "error"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "sixteen: F5 was not bound: the desktop portal reported an error\n"
     "sixteen: F6 was not bound: the desktop portal reported an error\n",
     false},
    {"TriggerChangedByTheDesktop",
     {"--case", "changed-trigger"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "sixteen: F5 is on CTRL+F5 on this desktop\n",
     true},
    {"KeyLeftUnbound",
     {"--case", "unbound"},
     nullptr,
     {},
     kBothKeys,
     "Responded BindShortcuts",
     "sixteen: F6 was not bound: the desktop left it out\n",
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
    {"AlreadyBound",
     {},
     R"({"sixteen": {"F5": "F5", "F6": "F6"}})",
     {},
     "",
     "Responded ListShortcuts",
     "",
     true},
    {"OneKeyAlreadyBound",
     {},
     R"({"sixteen": {"F6": "F6"}})",
     {},
     "F5[Sixteen's F5 hot key|F5]",
     "Responded BindShortcuts",
     "",
     true},
};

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

  // The application id first, then the session under the fixed token, the keys in its options.
  std::vector<std::string> calls;
  for (const std::string& line : PortalLog()) {
    if (line != "Ready" && line.rfind("Responded", 0) != 0) {
      calls.push_back(line);
    }
  }
  std::vector<std::string> expected;
  if (c.portalOptions != std::vector<std::string>{"--case", "no-registry"}) {
    expected.emplace_back("Register invalid.example.sixteen");
  }
  expected.emplace_back("Get org.freedesktop.portal.GlobalShortcuts version");
  const std::string allKeys = c.environment.empty() ? kBothKeys : c.bound;
  expected.push_back("CreateSession session_handle_token=sixteen shortcuts=" + allKeys);
  expected.emplace_back("ListShortcuts");
  if (!c.bound.empty()) {
    expected.push_back("BindShortcuts " + c.bound);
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
  // Once the desktop changes the keys the program says so, and so has handled the F6 before.
  ASSERT_TRUE(ChangeShortcuts("F5,F5,F6,F6"));
  ASSERT_TRUE(StderrIs("sixteen: the desktop changed the hot keys: F5 on F5, F6 on F6\n"));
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
  ASSERT_TRUE(ChangeShortcuts("F5,F5,F6,F6"));
  ASSERT_TRUE(StderrIs("sixteen: the desktop changed the hot keys: F5 on F5, F6 on F6\n"));
  EXPECT_EQ(Title(), kTitle);
  EXPECT_EQ(Board(), before);
}

TEST_F(PortalHotKeys, ReportsChangedTriggersAndDeliversWhatStaysBound) {
  ASSERT_TRUE(ChangeShortcuts("F5,CTRL+F5"));
  ASSERT_TRUE(StderrIs("sixteen: the desktop changed the hot keys: F5 on CTRL+F5\n"));
  ASSERT_TRUE(Send("Activated", "ours", "F5"));
  ASSERT_TRUE(TitleStartsWith(kRunning)) << Title();
}

TEST_F(PortalHotKeys, PortalRestartMakesANewSessionWithoutBindingAgain) {
  StopPortal();
  ASSERT_TRUE(
      StderrIs("sixteen: the desktop portal went away; the hot keys are off until it is "
               "back\n"));
  StartPortal({});
  ASSERT_TRUE(PortalLogged("Responded ListShortcuts", 2)) << program->Stderr();
  EXPECT_EQ(CountLogged("CreateSession"), 2U);
  EXPECT_EQ(CountLogged("Register"), 2U);
  EXPECT_EQ(CountLogged("BindShortcuts"), 1U);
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
  ASSERT_TRUE(PortalLogged("Responded ListShortcuts", 2)) << program->Stderr();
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
      "portal\n"))
      << program->Stderr();
  EXPECT_TRUE(program->Running());
}

}  // namespace
