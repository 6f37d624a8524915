#pragma once

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

// How the program ends, whichever display it runs on. `Session` is a fixture with the program
// (`program`), StartWithTheClockRunning(), which starts it and has F5 start the clock,
// LoseDisplay(), which ends the display server or compositor under it, and kLostDisplay, how
// the program's line then begins.
template <class Session>
class ProgramEnds : public Session {
 protected:
  // A session's log-out (SIGTERM) and Ctrl+C in a terminal (SIGINT) end it as a close does.
  void EndsAsACloseOn(int signal) {
    ASSERT_NO_FATAL_FAILURE(this->StartWithTheClockRunning());
    this->program->Signal(signal);
    const auto status = this->program->Wait(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value()) << "still running 10 s after " << sigabbrev_np(signal);
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_EQ(this->program->Stderr(), "");
  }
};

TYPED_TEST_SUITE_P(ProgramEnds);

TYPED_TEST_P(ProgramEnds, OnSigtermAsACloseDoes) { this->EndsAsACloseOn(SIGTERM); }

TYPED_TEST_P(ProgramEnds, OnSigintAsACloseDoes) { this->EndsAsACloseOn(SIGINT); }

TYPED_TEST_P(ProgramEnds, WithOneLineAndStatusOneWhenItsDisplayGoesAndNoCoreDump) {
  ASSERT_NO_FATAL_FAILURE(this->StartWithTheClockRunning());
  this->LoseDisplay();
  const auto status = this->program->Wait(std::chrono::seconds(10));
  ASSERT_TRUE(status.has_value()) << "still running 10 s after its display went away";
  ASSERT_FALSE(WIFSIGNALED(*status))
      << "ended by signal " << WTERMSIG(*status) << " (" << strsignal(WTERMSIG(*status)) << ")";
  ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  const std::string err = this->program->Stderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(err.rfind(TypeParam::kLostDisplay, 0), 0U) << err;
}

REGISTER_TYPED_TEST_SUITE_P(ProgramEnds, OnSigtermAsACloseDoes, OnSigintAsACloseDoes,
                            WithOneLineAndStatusOneWhenItsDisplayGoesAndNoCoreDump);
