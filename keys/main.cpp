#include <cstdio>
#include <string>
#include <vector>

#include "keys_command.hpp"

// sixteen-keys: gives F5 and F6 to Sixteen anywhere on the desktop (see keys_command.hpp).
int main(int argc, char** argv) {
  keys::Warnings warnings;
  keys::KeepWarnings(warnings);
  const keys::Said said =
      keys::RunKeysCommand(std::vector<std::string>(argv + 1, argv + argc), warnings);
  for (const std::string& sentence : said.sentences) {
    std::fprintf(stderr, "%s: %s\n", SIXTEEN_KEYS_COMMAND, sentence.c_str());
  }
  for (const std::string& line : said.lines) {
    std::fputs(line.c_str(), stdout);
    if (!line.ends_with('\n')) {
      std::fputc('\n', stdout);
    }
  }
  return said.status;
}
