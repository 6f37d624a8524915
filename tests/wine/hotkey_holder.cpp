// Takes hot keys system-wide, as another program would, and keeps them until it is killed: the
// F keys named by its arguments ("F5", "F6", ...), F5 alone without arguments.
// Writes "registered" or "refused" on stderr, which is where the tests read helpers' output.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  for (int i = argc > 1 ? 1 : 0; i < argc; ++i) {
    const int number = i == 0 ? 5 : std::atoi(argv[i] + 1);
    if (RegisterHotKey(nullptr, number, 0, VK_F1 + number - 1) == FALSE) {
      std::fprintf(stderr, "refused %lu\n", GetLastError());
      return 1;
    }
  }
  std::fprintf(stderr, "registered\n");
  std::fflush(stderr);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  return 0;
}
