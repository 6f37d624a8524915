#include "wayland_harness.hpp"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace wltest {
Weston::Weston(const std::map<std::string, std::string>& environment)
    : runtimeDir_(x11test::MakePrivateDir("sixteen-weston")),
      socket_("wayland-test"),
      log_(runtimeDir_ + "/weston.log") {
  std::map<std::string, std::string> own = environment;
  own["XDG_RUNTIME_DIR"] = runtimeDir_;
  own["WAYLAND_DISPLAY"] = "";
  own["DISPLAY"] = "";
  // "proto" logs every request and event of every client: the titles are read from there.
  process_ = std::make_unique<x11test::Process>(
      std::vector<std::string>{"weston", "--backend=headless-backend.so", "--socket=" + socket_,
                               "--idle-time=0", "--no-config", "--width=1600", "--height=1000",
                               "--log=" + log_, "--logger-scopes=log,proto",
                               "--modules=" SIXTEEN_WESTON_TEST_MODULE},
      own);
  const std::string socketPath = runtimeDir_ + "/" + socket_;
  const bool listening = x11test::WaitUntil(
      [&] {
        struct stat info {};
        return !process_->Running() ||
               (stat(socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode));
      },
      20s);
  if (!listening || !process_->Running()) {
    const std::string err = process_->Stderr();
    Kill();
    throw std::runtime_error("weston did not start: " + err);
  }
}

Weston::~Weston() {
  Kill();
  std::error_code ignored;
  std::filesystem::remove_all(runtimeDir_, ignored);
}

void Weston::Kill() {
  if (process_ != nullptr && process_->Running()) {
    process_->Signal(SIGKILL);
    process_->Wait();
  }
}

void Weston::CloseWindows() const { process_->Signal(SIGUSR1); }

void Weston::ReadLog() {
  std::ifstream in(log_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(logRead_));
  std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  logRead_ += chunk.size();
  partialLine_ += chunk;
  // e.g. "[...][proto] client 0x55f0 rq xdg_toplevel@14.set_title("F5...")"; weston 14 writes
  // "client 0x55f0 (PID 1234) rq ...".
  static const std::regex request(
      R"(client (0x[0-9a-f]+) (?:\(PID \d+\) )?rq (xdg_toplevel@\d+\.set_title|xdg_toplevel@\d+\.set_app_id|xdg_surface@\d+\.set_window_geometry|wl_surface@\d+\.attach)\((.*)\)$)");
  static const std::regex quoted(R"re(^"(.*)"$)re");
  static const std::regex geometry(R"(^-?\d+, -?\d+, (\d+), (\d+)$)");
  std::size_t start = 0;
  for (std::size_t end = 0; (end = partialLine_.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string line = partialLine_.substr(start, end - start);
    std::smatch match;
    if (!std::regex_search(line, match, request)) {
      continue;
    }
    Toplevel& client = clients_[match[1]];
    const std::string what = match[2];
    const std::string arguments = match[3];
    std::smatch value;
    if (what.ends_with("set_title") && std::regex_match(arguments, value, quoted)) {
      client.title = value[1];
    } else if (what.ends_with("set_app_id") && std::regex_match(arguments, value, quoted)) {
      client.appId = value[1];
    } else if (what.ends_with("set_window_geometry") &&
               std::regex_match(arguments, value, geometry)) {
      client.width = std::stoi(value[1]);
      client.height = std::stoi(value[2]);
    } else if (what.ends_with("attach") && !arguments.starts_with("nil")) {
      client.drawn = true;
    }
  }
  partialLine_.erase(0, start);
}

std::optional<Toplevel> Weston::FindToplevel(const std::string& appId) {
  ReadLog();
  for (const auto& [address, toplevel] : clients_) {
    if (toplevel.appId == appId) {
      return toplevel;
    }
  }
  return std::nullopt;
}

std::size_t Weston::CountToplevels(const std::string& appId) {
  ReadLog();
  return static_cast<std::size_t>(std::count_if(
      clients_.begin(), clients_.end(), [&](const auto& c) { return c.second.appId == appId; }));
}

std::optional<Toplevel> Weston::WaitForToplevel(const std::string& appId,
                                                std::chrono::milliseconds timeout) {
  std::optional<Toplevel> found;
  x11test::WaitUntil(
      [&] {
        found = FindToplevel(appId);
        return found && found->drawn;
      },
      timeout);
  return found && found->drawn ? found : std::nullopt;
}

}  // namespace wltest
