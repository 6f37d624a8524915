#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "portal_fixture.hpp"

namespace {

using namespace std::chrono_literals;

const std::string kBackend = "org.freedesktop.impl.portal.desktop.sixteentest";
const std::string kDesktop = "sixteentest";

// Debian's own xdg-desktop-portal on the test's bus, the test portal behind it as the desktop's
// GlobalShortcuts backend, chosen by a .portal file for this desktop.
class RealPortalFrontend : public ProgramWithPortal {
 protected:
  void SetUp() override {
    ProgramWithPortal::SetUp();
    portalName = kBackend;
    const std::string portals = bus.Directory() + "/portals";
    std::filesystem::create_directories(portals);
    std::ofstream(portals + "/" + kDesktop + ".portal")
        << "[portal]\nDBusName=" << kBackend
        << "\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts\nUseIn=" << kDesktop << "\n";
    StartPortal({"--backend", kBackend});
    // The program's desktop entry, where the Registry of later frontends (1.20) looks for its
    // application id, as for an installed program (an entry whose Exec is not found is none).
    const std::string data = bus.Directory() + "/data";
    std::filesystem::create_directories(data + "/applications");
    std::ofstream(data + "/applications/" SIXTEEN_APP_ID ".desktop")
        << "[Desktop Entry]\nType=Application\nName=Sixteen\nExec=" SIXTEEN_PROGRAM "\n";
    const std::map<std::string, std::string> environment{
        {"DBUS_SESSION_BUS_ADDRESS", bus.Address()}, {"XDG_RUNTIME_DIR", runtimeDir},
        {"XDG_DESKTOP_PORTAL_DIR", portals},         {"XDG_CURRENT_DESKTOP", kDesktop},
        {"XDG_DATA_DIRS", data + ":/usr/share"},     {"GIO_USE_VFS", "local"}};
    // The frontend keeps its permissions in the store; started here, not activated by the bus,
    // so that the test ends it.
    store = std::make_unique<x11test::Process>(
        std::vector<std::string>{"/usr/libexec/xdg-permission-store", "--replace"}, environment);
    ASSERT_TRUE(bus.WaitForName("org.freedesktop.impl.portal.PermissionStore")) << store->Stderr();
    frontend = std::make_unique<x11test::Process>(
        std::vector<std::string>{"/usr/libexec/xdg-desktop-portal"}, environment);
    ASSERT_TRUE(bus.WaitForName("org.freedesktop.portal.Desktop")) << frontend->Stderr();
  }

  void TearDown() override {
    ProgramWithPortal::TearDown();
    frontend.reset();
    store.reset();
  }

  std::unique_ptr<x11test::Process> store;
  std::unique_ptr<x11test::Process> frontend;
};

TEST_F(RealPortalFrontend, F5ActivatedByTheDesktopReachesTheProgram) {
  Start();
  ASSERT_TRUE(PortalLogged("Responded BindShortcuts")) << program->Stderr() << frontend->Stderr();
  const auto log = PortalLog();
  // xdg-desktop-portal 1.16 hands the shortcuts given to CreateSession on to the desktop: the
  // route by which KDE Plasma 5.27 binds them. 1.20 drops them there, and names the application
  // its Registry was told of.
  ASSERT_GE(log.size(), 3U);
  const std::string shortcuts =
      "F5[Deals a new board and starts the stopwatch|F5] F6[Stops the stopwatch|F6]";
  EXPECT_TRUE(
      log[1] ==
          "CreateSession app_id= options=handle_token,session_handle_token,shortcuts shortcuts=" +
              shortcuts ||
      log[1] == "CreateSession app_id=" SIXTEEN_APP_ID
                " options=handle_token,session_handle_token shortcuts=")
      << log[1];
  EXPECT_EQ(log[2], "ListShortcuts");
  EXPECT_EQ(CountLogged("BindShortcuts " + shortcuts), 1U);

  const auto before = Board();
  // The frontend may pass the backend's Activated on before the program has the binding's
  // answer; a desktop's user would press again, and so does the test.
  ASSERT_TRUE(x11test::WaitUntil(
      [&] {
        EXPECT_TRUE(Send("Activated", "ours", "F5"));
        return x11test::WaitUntil([&] { return Title().rfind(kRunning, 0) == 0; }, 2s);
      },
      30s))
      << Title();
  EXPECT_NE(Board(), before);
  // With the Registry (1.20) or without (1.16), the program goes on silently.
  EXPECT_EQ(program->Stderr(), "");
}

}  // namespace
