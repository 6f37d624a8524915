#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "keys_command.hpp"
#include "keys_sentences.hpp"
#include "portal_fixture.hpp"

namespace {

using namespace std::chrono_literals;

// What sixteen-keys says of one outcome, as its lines on stderr read.
std::string Says(const std::string& sentence) { return "sixteen-keys: " + sentence + "\n"; }

// sixteen-keys in a Wayland session whose desktop portal has global shortcuts, run as the user
// runs it, beside the program on the test portal.
class KeysCommand : public ProgramWithPortal {
 protected:
  x11test::Finished Run(const std::vector<std::string>& arguments = {},
                        const std::map<std::string, std::string>& extra = {}) const {
    auto environment = Environment();
    environment["XDG_CURRENT_DESKTOP"] = "KDE";
    for (const auto& [name, value] : extra) {
      environment[name] = value;
    }
    std::vector<std::string> argv{SIXTEEN_KEYS_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return x11test::RunToEnd(argv, environment);
  }
};

// How the desktop answered the program's binding, and what the command makes of it.
struct OfferCase {
  const char* name;
  std::vector<std::string> portalOptions;
  // Whether the desktop moves F6 once it has bound the keys: the program says so, and so shows that
  // it has the desktop's answer where it would say nothing of it.
  bool movesF6;
  // How the program's line starts once it has the desktop's answer: it is asked only then.
  const char* programSays;
  // The call the program makes of the portal for it, and how many of them it has made then.
  const char* call;
  std::size_t calls;
  // How many sessions it has made then: a new one binds the keys again.
  std::size_t sessions;
  int status;
  std::string said;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

const OfferCase kOfferCases[] = {
    // Bound again in a new session, which asks nothing for keys the desktop holds: GNOME gives a
    // key to the first that binds it, and the portal's binding may have come second (after a
    // custom shortcut left from GNOME 47).
    {"HeldAlready",
     {},
     true,
     "sixteen: F6 is on CTRL+F6",
     "BindShortcuts",
     2,
     2,
     keys::kDone,
     Says(keys::HeldText())},
    // GNOME answers its dialog's Cancel so, binds once in a session, and asks again in a new one.
    {"AfterGnomesCancel",
     {"--case", "error"},
     false,
     "sixteen: F5 and F6 were not allowed",
     "BindShortcuts",
     2,
     2,
     keys::kYourTurn,
     Says(keys::AskedText())},
    // KDE keeps the keys declined with none on them, and does not ask again when bound again:
    // only ConfigureShortcuts, of version 2, shows its settings of them.
    {"DeclinedOnAPortalOfVersionOne",
     {"--case", "declined"},
     false,
     "sixteen: F5 and F6 were declined",
     "BindShortcuts",
     1,
     1,
     keys::kYourTurn,
     Says(keys::CannotAskOnKdeText())},
    {"DeclinedOnAPortalOfVersionTwo",
     {"--case", "declined", "--version", "2"},
     false,
     "sixteen: F5 and F6 were declined",
     "ConfigureShortcuts",
     1,
     1,
     keys::kYourTurn,
     Says(keys::AskedText())},
    // KDE asks only of the shortcuts it does not know: its daemon forgets them first.
    {"DeclinedBeforeOnKde",
     {"--case", "kde-declined-before"},
     false,
     "sixteen: F5 and F6 have no key",
     "KGlobalAccel.unregister invalid.example.sixteen",
     2,
     2,
     keys::kYourTurn,
     Says(keys::AskedText())},
    {"ConfigureShortcutsRefused",
     {"--case", "declined", "--version", "2", "--configure-fails"},
     false,
     "sixteen: F5 and F6 were declined",
     "BindShortcuts",
     1,
     1,
     keys::kYourTurn,
     Says(keys::CannotAskOnKdeText())},
    // The program has the X11 grabs instead: the portal does not know it.
    {"NoKeysFromThePortal",
     {"--case", "registry-refuses"},
     false,
     "sixteen: the desktop portal does not know",
     "BindShortcuts",
     0,
     0,
     keys::kFailed,
     Says(keys::NoPortalKeysText())},
};

class OfferingTheKeys : public KeysCommand, public testing::WithParamInterface<OfferCase> {};

TEST_P(OfferingTheKeys, AsksTheRunningSixteenAndSaysWhatCameOfIt) {
  const OfferCase& c = GetParam();
  StartPortal(c.portalOptions);
  Start();
  const bool registryRefuses = c.calls == 0;
  ASSERT_TRUE(PortalLogged(registryRefuses ? "Register" : "Responded BindShortcuts"))
      << program->Stderr();
  ASSERT_TRUE(bus.WaitForName(SIXTEEN_APP_ID)) << program->Stderr();
  if (c.movesF6) {
    ASSERT_TRUE(bus.Call(portalName, "/org/sixteen/TestPortal",
                         "org.sixteen.TestPortal.ChangeShortcuts",
                         {"dict:string:string:F5,F5,F6,CTRL+F6"}));
  }
  ASSERT_TRUE(x11test::WaitUntil([&] { return program->Stderr().starts_with(c.programSays); }))
      << program->Stderr();
  const x11test::Finished ran = Run();
  EXPECT_EQ(ran.status, c.status) << ran.stderrText;
  EXPECT_EQ(ran.stderrText, c.said);
  EXPECT_EQ(ran.stdoutText, "");
  EXPECT_TRUE(PortalLogged(c.call, c.calls)) << testing::PrintToString(PortalLog());
  EXPECT_EQ(CountLogged(c.call), c.calls) << testing::PrintToString(PortalLog());
  // Where the desktop is to ask again in a new session, the program answers once it has begun to
  // make it, and binds the keys in it after that.
  EXPECT_TRUE(PortalLogged("Responded BindShortcuts", c.sessions))
      << testing::PrintToString(PortalLog());
  EXPECT_EQ(CountLogged("CreateSession"), c.sessions) << testing::PrintToString(PortalLog());
  if (std::string(c.call) == "ConfigureShortcuts") {
    // On the program's session, attached to its window.
    for (const std::string& line : PortalLog()) {
      if (line.rfind("ConfigureShortcuts ", 0) == 0) {
        EXPECT_NE(line.find("/session/"), std::string::npos) << line;
        EXPECT_NE(line.find(" parent_window=x11:"), std::string::npos) << line;
      }
    }
  }
  EXPECT_TRUE(program->Running());
}

INSTANTIATE_TEST_SUITE_P(Answers, OfferingTheKeys, testing::ValuesIn(kOfferCases),
                         [](const testing::TestParamInfo<OfferCase>& info) {
                           return std::string(info.param.name);
                         });

// The desktop gives keys to the running program only: with none running, it says so.
TEST_F(KeysCommand, WithNoSixteenRunningSaysSo) {
  StartPortal({});
  const x11test::Finished ran = Run();
  EXPECT_EQ(ran.status, keys::kNotRunning);
  EXPECT_EQ(ran.stderrText, Says(keys::NotRunningText()));
}

// Where sixteen-keys cannot work at all, or is asked for what it does not do.
struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  int status;
  std::string said;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusalCases[] = {
    {"NoSessionBus",
     {},
     {{"DBUS_SESSION_BUS_ADDRESS", ""}},
     keys::kFailed,
     Says(keys::NoSessionBusText())},
    // GNOME 42 to 47 where GSettings would keep nothing past sixteen-keys itself.
    {"SettingsThatAreNotKept",
     {},
     {{"XDG_CURRENT_DESKTOP", "GNOME"},
      {"GSETTINGS_BACKEND", "memory"},
      {"GSETTINGS_SCHEMA_DIR", SIXTEEN_TEST_SCHEMAS}},
     keys::kFailed,
     Says(keys::NotKeptText("memory"))},
    {"AnArgumentItDoesNotTake",
     {"--all"},
     {},
     keys::kUsage,
     Says(keys::UnknownArgumentText("--all"))},
};

class Refusal : public KeysCommand, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, IsOneLineAndItsStatus) {
  const RefusalCase& c = GetParam();
  StartPortal({"--case", "no-shortcuts"});
  const x11test::Finished ran = Run(c.arguments, c.environment);
  EXPECT_EQ(ran.status, c.status);
  EXPECT_EQ(ran.stderrText, c.said);
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusal, testing::ValuesIn(kRefusalCases),
                         [](const testing::TestParamInfo<RefusalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
