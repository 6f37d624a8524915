#include <sys/wait.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "program_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using x11test::WaitUntil;

// Valgrind runs the program many times slower than it runs alone.
constexpr auto kSlow = 180s;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The lines of valgrind's log that sum up its findings.
std::string Summary(const std::string& log) {
  std::istringstream lines(log);
  std::string summary;
  for (std::string line; std::getline(lines, line);) {
    for (const char* key :
         {"ERROR SUMMARY", "definitely lost", "indirectly lost", "possibly lost", "suppressed:"}) {
      if (line.find(key) != std::string::npos) {
        summary += line + "\n";
      }
    }
  }
  return summary;
}

using Memcheck = ProgramOnDisplay;

TEST_F(Memcheck, ScriptedSessionHasNoInvalidAccessAndNoDefiniteLeakOfOurs) {
  const std::string log = SIXTEEN_ARTIFACTS "/memcheck.log";
  Start({"valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
         "--errors-for-leak-kinds=definite", "--error-exitcode=99", "--num-callers=40",
         // libdbus forks to look for a session bus; the child is not our program.
         "--child-silent-after-fork=yes", "--gen-suppressions=all",
         std::string("--suppressions=") + SIXTEEN_SUPPRESSIONS, "--log-file=" + log},
        kSlow);
  client->Tap(x11test::kF5);
  ASSERT_TRUE(WaitUntil([&] { return Title().rfind(kRunning, 0) == 0; }, kSlow)) << Title();
  std::this_thread::sleep_for(2s);
  client->Tap(x11test::kF6);
  ASSERT_TRUE(client->Ping(*window, kSlow));
  client->Tap(x11test::kF5);
  ASSERT_TRUE(client->Ping(*window, kSlow));
  client->RequestClose(*window);
  const auto status = program->Wait(kSlow);
  ASSERT_TRUE(status.has_value()) << "did not end after WM_DELETE_WINDOW";
  const std::string text = ReadFile(log);
  std::cout << Summary(text);
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0) << "valgrind found errors, see " << log;
  EXPECT_NE(text.find("ERROR SUMMARY: 0 errors"), std::string::npos) << Summary(text);
}

}  // namespace
