// Takes F5 system-wide, as another program would, and keeps it until it is killed.
// Writes "registered" or "refused" on stderr, which is where the tests read helpers' output.
#include <windows.h>

#include <cstdio>

int main() {
  if (RegisterHotKey(nullptr, 1, 0, VK_F5) == FALSE) {
    std::fprintf(stderr, "refused %lu\n", GetLastError());
    return 1;
  }
  std::fprintf(stderr, "registered\n");
  std::fflush(stderr);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  return 0;
}
