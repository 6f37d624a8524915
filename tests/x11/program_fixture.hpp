#pragma once

#include <gtest/gtest.h>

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
 protected:
  void SetUp() override;

  // The environment the program runs with on this display.
  std::map<std::string, std::string> Environment() const;
  // Starts the program and waits for its window.
  void Start();
  std::string Title() const { return client->Title(*window); }
  bool TitleIs(const std::string& title) const;
  bool TitleStartsWith(const std::string& prefix) const;
  std::vector<std::uint32_t> Board() const { return client->Pixels(*window); }

  x11test::Xvfb xvfb;
  std::unique_ptr<x11test::Client> client;
  std::unique_ptr<x11test::Process> program;
  std::optional<xcb_window_t> window;
  std::string runtimeDir;
};
