#include "session_bus.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace x11test {

SessionBus::SessionBus(const std::vector<std::string>& refusedNames)
    : directory_(MakePrivateDir("sixteen-bus")) {
  std::filesystem::create_directories(directory_ + "/services");
  address_ = "unix:path=" + directory_ + "/bus";
  std::string refusals;
  for (const std::string& name : refusedNames) {
    refusals += "    <deny own=\"" + name + "\"/>\n";
  }
  std::ofstream(directory_ + "/bus.conf")
      << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>"
      << address_ << "</listen>\n  <servicedir>" << directory_
      << "/services</servicedir>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
      << refusals
      << "  </policy>\n"
         "</busconfig>\n";
  daemon_ = std::make_unique<Process>(
      std::vector<std::string>{"dbus-daemon", "--nofork",
                               "--config-file=" + directory_ + "/bus.conf"},
      std::map<std::string, std::string>{});
  if (!WaitUntil(
          [this] {
            return Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                        "org.freedesktop.DBus.GetId");
          },
          20s)) {
    throw std::runtime_error("the test's dbus-daemon did not start: " + daemon_->Stderr());
  }
}

SessionBus::~SessionBus() {
  if (daemon_->Running()) {
    daemon_->Signal(SIGTERM);
    daemon_->Wait(10s);
  }
  daemon_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

bool SessionBus::Call(const std::string& destination, const std::string& path,
                      const std::string& method, const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{"dbus-send",
                                "--bus=" + address_,
                                "--print-reply",
                                "--reply-timeout=20000",
                                "--dest=" + destination,
                                path,
                                method};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Process send(argv, {});
  const auto status = send.Wait(30s);
  return status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

std::string SessionBus::CallForError(const std::string& destination, const std::string& path,
                                     const std::string& method,
                                     const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{"gdbus",    "call",      "--address",     address_,
                                "--dest",   destination, "--object-path", path,
                                "--method", method,      "--timeout",     "20"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Process call(argv, {});
  const auto status = call.Wait(30s);
  if (!status.has_value() || !WIFEXITED(*status)) {
    return "no answer";
  }
  if (WEXITSTATUS(*status) == 0) {
    return "";
  }
  // "Error: GDBus.Error:org.freedesktop.DBus.Error.InvalidArgs: what it said"
  const std::string err = call.Stderr();
  const std::string marker = "GDBus.Error:";
  const std::size_t at = err.find(marker);
  if (at == std::string::npos) {
    return err;
  }
  const std::size_t start = at + marker.size();
  return err.substr(start, err.find(':', start) - start);
}

std::string SessionBus::CallApplication(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{SIXTEEN_BUS_CALLER, address_, "call"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Process call(argv, {});
  const auto status = call.Wait(60s);
  if (!status.has_value() || !WIFEXITED(*status) || WEXITSTATUS(*status) > 1) {
    throw std::runtime_error("bus_caller did not call: " + call.Stderr());
  }
  std::string said = call.Stderr();
  if (!said.empty() && said.back() == '\n') {
    said.pop_back();
  }
  return said;
}

void SessionBus::SendActions(int count, const std::vector<std::string>& actions) const {
  std::vector<std::string> argv{SIXTEEN_BUS_CALLER, address_, "send", std::to_string(count)};
  argv.insert(argv.end(), actions.begin(), actions.end());
  Process send(argv, {});
  const auto status = send.Wait(120s);
  if (!status.has_value() || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    throw std::runtime_error("bus_caller did not send: " + send.Stderr());
  }
}

bool SessionBus::WaitForName(const std::string& name, std::chrono::milliseconds timeout) const {
  return WaitUntil(
      [&] {
        return Call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus.GetNameOwner", {"string:" + name});
      },
      timeout);
}

}  // namespace x11test
