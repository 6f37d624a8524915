#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A session bus of the test's own: a dbus-daemon with a configuration that listens in the
// test's directory and can start no service.
class PrivateBus {
 public:
  explicit PrivateBus(const std::filesystem::path& dir) {
    const std::filesystem::path socket = dir / "test-bus";
    const std::filesystem::path services = dir / "services";
    // Left by an earlier test on a display of the same number.
    std::filesystem::remove(socket);
    std::filesystem::create_directories(services);
    const std::filesystem::path config = dir / "bus.conf";
    std::ofstream(config) << "<busconfig>\n"
                          << "  <type>session</type>\n"
                          << "  <listen>unix:path=" << socket.string() << "</listen>\n"
                          << "  <servicedir>" << services.string() << "</servicedir>\n"
                          << "  <policy context=\"default\">\n"
                          << "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                          << "    <allow eavesdrop=\"true\"/>\n"
                          << "    <allow own=\"*\"/>\n"
                          << "  </policy>\n"
                          << "</busconfig>\n";
    address_ = "unix:path=" + socket.string();
    daemon_ = std::make_unique<x11test::Process>(
        std::vector<std::string>{"dbus-daemon", "--config-file=" + config.string(), "--nofork",
                                 "--nosyslog"},
        std::map<std::string, std::string>{});
    if (!WaitUntil([&] { return std::filesystem::exists(socket); }, 20s)) {
      ADD_FAILURE() << "no bus: " << daemon_->Stderr();
    }
  }

  const std::string& Address() const { return address_; }

 private:
  std::string address_;
  std::unique_ptr<x11test::Process> daemon_;
};

// What the desktop shows when other clients hold some of the hot keys at start-up.
struct NoticeCase {
  std::vector<xcb_keysym_t> taken;
  bool notificationService;
  std::string stderrText;
  // The body of the one notification; empty where there is no service to show it.
  std::string notification;
  // The user's locale (LANG), and the notification's title in its language.
  std::string locale = "C.UTF-8";
  std::string title = "Sixteen";

  friend void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.taken.size() << " keys taken, " << (c.notificationService ? "a" : "no")
        << " notification service, " << c.locale;
  }
};

class TakenHotKeyNotice : public ProgramOnDisplay, public testing::WithParamInterface<NoticeCase> {
 protected:
  void SetUp() override {
    ProgramOnDisplay::SetUp();
    bus = std::make_unique<PrivateBus>(runtimeDir);
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus->Address();
  }

  // python3-dbusmock's notification daemon, which logs every call it gets.
  void StartNotificationService() {
    std::filesystem::remove(Log());
    service = std::make_unique<x11test::Process>(
        std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--template",
                                 "notification_daemon", "--logfile", Log()},
        Environment());
    ASSERT_TRUE(WaitUntil(
        [&] {
          x11test::Process ask({"/usr/bin/python3", "-c",
                                "import dbus, sys; sys.exit(not dbus.SessionBus()"
                                ".name_has_owner('org.freedesktop.Notifications'))"},
                               Environment());
          const auto status = ask.Wait(20s);
          return status.has_value() && *status == 0;
        },
        30s))
        << service->Stderr();
  }

  std::string Log() const { return runtimeDir + "/notifications.log"; }

  std::size_t NotifyCalls() const {
    const std::string log = ReadFile(Log());
    std::size_t calls = 0;
    for (auto at = log.find(" Notify "); at != std::string::npos;
         at = log.find(" Notify ", at + 1)) {
      ++calls;
    }
    return calls;
  }

  std::unique_ptr<PrivateBus> bus;
  std::unique_ptr<x11test::Process> service;
};

TEST_P(TakenHotKeyNotice, IsOneNotificationWhereTheSessionHasAServiceAndStderrAlways) {
  const NoticeCase& c = GetParam();
  if (c.notificationService) {
    StartNotificationService();
  }
  x11test::Client other(xvfb.Display());
  for (const xcb_keysym_t key : c.taken) {
    ASSERT_TRUE(other.GrabKey(key));
  }
  environment["LC_ALL"] = "";
  environment["LANG"] = c.locale;
  Start();
  ASSERT_TRUE(WaitUntil([&] { return program->Stderr() == c.stderrText; }, 10s))
      << program->Stderr();
  if (c.notificationService) {
    ASSERT_TRUE(WaitUntil([&] { return NotifyCalls() > 0; }, 20s)) << ReadFile(Log());
    // Notify's app_name, replaces_id, app_icon, summary and body, as dbusmock logs them.
    EXPECT_NE(ReadFile(Log()).find('"' + c.title + "\" 0 \"sixteen\" \"" + c.title + "\" \"" +
                                   c.notification + '"'),
              std::string::npos)
        << ReadFile(Log());
    // One notice for all the keys: a second would follow the first at once.
    ASSERT_TRUE(client->Ping(*window));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(NotifyCalls(), 1U) << ReadFile(Log());
  }
  ASSERT_TRUE(client->Ping(*window));
  EXPECT_TRUE(program->Running());
  EXPECT_EQ(Title(), kTitle);
  EXPECT_EQ(program->Stderr(), c.stderrText);
}

const std::string kF5Line =
    "sixteen: F5 is already taken by another program; it will not reach this window\n";
const std::string kF6Line =
    "sixteen: F6 is already taken by another program; it will not reach this window\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenHotKeyNotice,
    testing::Values(
        NoticeCase{{x11test::kF5},
                   true,
                   kF5Line,
                   "F5 is already taken by another program; it will not reach this window"},
        NoticeCase{
            {x11test::kF5, x11test::kF6},
            true,
            kF5Line + kF6Line,
            "F5 and F6 are already taken by other programs; they will not reach this window"},
        NoticeCase{{x11test::kF5, x11test::kF6}, false, kF5Line + kF6Line, ""},
        NoticeCase{{x11test::kF5, x11test::kF6},
                   true,
                   "sixteen: F5 已被其他程序占用，按下时不会传到本窗口\n"
                   "sixteen: F6 已被其他程序占用，按下时不会传到本窗口\n",
                   "F5 和 F6 已被其他程序占用，按下时不会传到本窗口",
                   "zh_CN.UTF-8",
                   "十六宫格"},
        // Traditional Chinese has no catalogue: English, not simplified Chinese.
        NoticeCase{{x11test::kF5, x11test::kF6},
                   true,
                   kF5Line + kF6Line,
                   "F5 and F6 are already taken by other programs; they will not reach this window",
                   "zh_TW.UTF-8"}),
    [](const testing::TestParamInfo<NoticeCase>& info) {
      std::string locale = info.param.locale.substr(0, info.param.locale.find('.'));
      return (info.param.taken.size() == 1 ? std::string("F5") : std::string("F5AndF6")) +
             (info.param.notificationService ? "WithNotificationService"
                                             : "WithoutNotificationService") +
             (locale == "C" ? "" : "In_" + locale);
    });

}  // namespace
