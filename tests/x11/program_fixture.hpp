#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "x11_harness.hpp"

inline const std::string kTitle = "F5刷新F6停止计时";
inline const std::string kRunning = "F5刷新F6停止计时     耗时：";

// An own Xvfb with the program started on it and its window found.
class ProgramOnDisplay : public testing::Test {
 public:
  // The elapsed text in a title read before; empty while the title shows none.
  static std::string ElapsedIn(const std::string& title);

 protected:
  // On a screen of width x height pixels.
  explicit ProgramOnDisplay(int width = 1600, int height = 1000) : xvfb(width, height) {}
  ~ProgramOnDisplay() override;

  void SetUp() override;
  // Fails the test if the program's stderr holds a sanitizer's report.
  void TearDown() override;

  // The environment the program runs with on this display: no session bus unless `environment`
  // names one.
  virtual std::map<std::string, std::string> Environment() const;
  // Starts openbox on the display and returns once it frames new windows; before Start.
  void StartWindowManager();
  // Starts the program, run by `wrapper` (e.g. valgrind and its options) if given, and waits
  // up to `timeout` for its window and its first frame.
  void Start(const std::vector<std::string>& wrapper = {},
             std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::string Title() const { return client->Title(*window); }
  // The elapsed text in the title; empty while the title shows none.
  std::string Elapsed() const { return ElapsedIn(Title()); }
  bool TitleIs(const std::string& title) const;
  bool TitleStartsWith(const std::string& prefix) const;
  std::vector<std::uint32_t> Board() const { return client->Pixels(*window); }

  x11test::Xvfb xvfb;
  std::unique_ptr<x11test::Client> client;
  std::unique_ptr<x11test::WindowManager> windowManager;
  std::unique_ptr<x11test::Process> program;
  std::optional<xcb_window_t> window;
  // XDG_RUNTIME_DIR: a directory of the test's own, removed with the fixture.
  std::string runtimeDir;
  // Set before Start: more of the program's environment, over the fixture's own.
  std::map<std::string, std::string> environment;
};
