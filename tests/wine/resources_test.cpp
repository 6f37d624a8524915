#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <string_view>

namespace {

const std::string kProgram = SIXTEEN_WINDOWS_PROGRAM;

// The standard output of a shell command; fails the test if it does not exit with 0.
std::string CommandOutput(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return {};
  }
  std::string output;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
    output.append(buffer.data(), read);
  }
  const int status = pclose(pipe.release());
  EXPECT_EQ(status, 0) << command;
  return output;
}

std::string Resource(const std::string& selector) {
  return CommandOutput(std::string(SIXTEEN_WRESTOOL) + " --extract --raw " + selector + " '" +
                       kProgram + "'");
}

// Text as the version block stores it: UTF-16LE.
std::string Utf16(std::string_view ascii) {
  std::string wide;
  for (const char c : ascii) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

// The value stored under a key of the version block's string table.
std::string VersionString(const std::string& block, const std::string& key) {
  const std::string wideKey = Utf16(key) + std::string(2, '\0');
  auto at = block.find(wideKey);
  if (at == std::string::npos) {
    return "<no " + key + ">";
  }
  at += wideKey.size();
  // Values start on a 32-bit boundary.
  while (at % 4 != 0 || block.compare(at, 2, std::string(2, '\0')) == 0) {
    ++at;
  }
  std::string value;
  for (; at + 1 < block.size() && (block[at] != '\0' || block[at + 1] != '\0'); at += 2) {
    value += block[at];
  }
  return value;
}

TEST(WindowsResources, ManifestAsksForPerMonitorDpiCommonControlsAndNoElevation) {
  const std::string manifest = Resource("--type=24 --name=1");
  for (
      const std::string expected : {
          R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm)",
          R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2)",
          R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
          R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
          "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
          "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
          "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
          "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
          "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10
      }) {
    EXPECT_NE(manifest.find(expected), std::string::npos) << expected;
  }
}

TEST(WindowsResources, VersionBlockCarriesTheProjectVersionProductNameAndLicence) {
  const std::string block = Resource("--type=16 --name=1");
  const std::string version = std::string(SIXTEEN_VERSION) + ".0";
  EXPECT_NE(block.find(Utf16("040904E4")), std::string::npos);
  EXPECT_EQ(VersionString(block, "FileVersion"), version);
  EXPECT_EQ(VersionString(block, "ProductVersion"), version);
  EXPECT_EQ(VersionString(block, "FileDescription"), SIXTEEN_PRODUCT_NAME);
  EXPECT_EQ(VersionString(block, "ProductName"), SIXTEEN_PRODUCT_NAME);
  // The copyright line of LICENSE and the licence's name.
  EXPECT_EQ(VersionString(block, "LegalCopyright"), SIXTEEN_COPYRIGHT "; MIT License");
  // The fixed part: its signature, then the file and product versions as 16-bit fields.
  const std::string signature("\xBD\x04\xEF\xFE", 4);
  const auto fixed = block.find(signature);
  ASSERT_NE(fixed, std::string::npos);
  const auto field = [&](std::size_t offset) {
    return static_cast<unsigned>(static_cast<unsigned char>(block[fixed + offset])) |
           (static_cast<unsigned>(static_cast<unsigned char>(block[fixed + offset + 1])) << 8U);
  };
  // dwFileVersionMS/LS at 8 and 12, dwProductVersionMS/LS at 16 and 20; high word first.
  for (const std::size_t at : {8U, 16U}) {
    EXPECT_EQ(std::to_string(field(at + 2)) + "." + std::to_string(field(at)) + "." +
                  std::to_string(field(at + 6)) + "." + std::to_string(field(at + 4)),
              version);
  }
}

TEST(WindowsResources, MainIconHasFiveSizesAt32BitsPerPixel) {
  const std::string icon = std::string(SIXTEEN_ARTIFACTS) + "/MAINICON.ico";
  CommandOutput(std::string(SIXTEEN_WRESTOOL) +
                " --extract --type=group_icon --name=MAINICON --output='" + icon + "' '" +
                kProgram + "'");
  const std::string listing =
      CommandOutput(std::string(SIXTEEN_ICOTOOL) + " --list '" + icon + "'");
  const std::regex entry(R"(--width=(\d+) --height=(\d+) --bit-depth=(\d+))");
  std::set<int> sizes;
  for (auto it = std::sregex_iterator(listing.begin(), listing.end(), entry);
       it != std::sregex_iterator(); ++it) {
    EXPECT_EQ((*it)[1], (*it)[2]) << it->str();
    EXPECT_EQ((*it)[3], "32") << it->str();
    sizes.insert(std::stoi((*it)[1]));
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 256})) << listing;
}

TEST(WindowsExecutable, ImportsOnlyWindowsOwnLibraries) {
  const std::string headers =
      CommandOutput(std::string(SIXTEEN_OBJDUMP) + " -p '" + kProgram + "'");
  const std::regex import(R"(DLL Name: (\S+))");
  const std::set<std::string> system{"KERNEL32.dll", "USER32.dll", "GDI32.dll", "msvcrt.dll"};
  int imports = 0;
  for (auto it = std::sregex_iterator(headers.begin(), headers.end(), import);
       it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(system.contains((*it)[1])) << (*it)[1] << " is not a library of Windows";
    ++imports;
  }
  EXPECT_GT(imports, 0) << headers;
}

}  // namespace
