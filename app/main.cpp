/*
 * Creates the application and its main form, runs it and returns its exit code; a std::exception
 * is printed to stderr and gives 1.
 */
#include <cstdio>
#include <exception>

#include "application.hpp"
#include "umain.hpp"
#include "version.hpp"

int main() {
  try {
    platform::TApplication Application;
    Application.Initialize();
    Application.MainFormOnTaskBar = true;
    Application.CreateForm(Form_Main);
    Application.Run();
    return Application.ExitCode();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", sixteen::kExecutableName, error.what());
    return 1;
  }
}
