#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_fixture.hpp"
#include "weston_fixture.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kPackageDir = SIXTEEN_PACKAGE_DIR;
const fs::path kRoot = kPackageDir / "root";
const std::string kExecutable = SIXTEEN_EXECUTABLE;
const std::string kAppId = SIXTEEN_APP_ID;
const std::string kDesktopEntry = "usr/share/applications/" + kAppId + ".desktop";
constexpr std::array kIconSizes{16, 24, 32, 48, 256};

std::string IconPath(int size) {
  const std::string side = std::to_string(size);
  return "usr/share/icons/hicolor/" + side + "x" + side + "/apps/" + kExecutable + ".png";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The "Key: value" fields of a control file or the "Key=value" entries of a desktop entry's
// main group; continuation lines of a control field are appended to it.
std::map<std::string, std::string> ReadFields(const fs::path& path, char separator) {
  std::map<std::string, std::string> fields;
  std::ifstream in(path);
  std::string line;
  std::string last;
  while (std::getline(in, line)) {
    if (line.starts_with(' ') && !last.empty()) {
      fields[last] += "\n" + line;
      continue;
    }
    const auto at = line.find(separator);
    if (line.starts_with('[') || at == std::string::npos) {
      continue;
    }
    last = line.substr(0, at);
    const auto value = line.find_first_not_of(' ', at + 1);
    fields[last] = value == std::string::npos ? "" : line.substr(value);
  }
  return fields;
}

// Width and height from a PNG's header chunk, or {0, 0} if the file is no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& path) {
  const std::string data = ReadFile(path);
  if (data.size() < 24 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      data.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  const auto big_endian = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = (value << 8U) | static_cast<unsigned char>(data[at + i]);
    }
    return value;
  };
  return {big_endian(16), big_endian(20)};
}

TEST(InstalledFiles, AreExactlyTheProgramAndItsDesktopIntegration) {
  std::set<std::string> expected{
      "usr/bin/" + kExecutable,
      "usr/bin/sixteen-keys",
      kDesktopEntry,
      "usr/share/metainfo/" + kAppId + ".metainfo.xml",
      "usr/share/icons/hicolor/scalable/apps/" + kExecutable + ".svg",
      "usr/share/man/man6/" + kExecutable + ".6.gz",
      "usr/share/man/zh_CN/man6/" + kExecutable + ".6.gz",
      "usr/share/man/man1/sixteen-keys.1.gz",
      "usr/share/man/zh_CN/man1/sixteen-keys.1.gz",
      "usr/share/doc/" + kExecutable + "/copyright",
      "usr/share/doc/" + kExecutable + "/changelog.gz",
  };
  for (const int size : kIconSizes) {
    expected.insert(IconPath(size));
  }
  std::set<std::string> installed;
  for (const auto& entry : fs::recursive_directory_iterator(kRoot)) {
    if (!entry.is_directory()) {
      installed.insert(fs::relative(entry.path(), kRoot).string());
    }
  }
  EXPECT_EQ(installed, expected);
}

TEST(InstalledFiles, ProgramAndItsCommandAreExecutableByEveryone) {
  for (const std::string& executable : {kExecutable, std::string("sixteen-keys")}) {
    const fs::perms perms = fs::status(kRoot / "usr/bin" / executable).permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none) << executable;
  }
}

TEST(InstalledFiles, EachBitmapIconHasTheSizeOfItsFolder) {
  for (const int size : kIconSizes) {
    const auto side = static_cast<std::uint32_t>(size);
    EXPECT_EQ(PngSize(kRoot / IconPath(size)), std::make_pair(side, side)) << IconPath(size);
  }
}

TEST(InstalledFiles, ScalableIconIsAnSvgDocument) {
  const std::string svg =
      ReadFile(kRoot / "usr/share/icons/hicolor/scalable/apps" / (kExecutable + ".svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST(Control, DescribesThePackage) {
  auto control = ReadFields(kPackageDir / "control/control", ':');
  EXPECT_EQ(control["Package"], kExecutable);
  EXPECT_EQ(control["Version"], SIXTEEN_VERSION);
  EXPECT_EQ(control["Section"], "x11");
  EXPECT_FALSE(control["Maintainer"].empty());
  // A synopsis line and at least one line of extended description.
  EXPECT_NE(control["Description"].find("\n "), std::string::npos) << control["Description"];
}

TEST(Control, DependsOnTheLibrariesTheProgramLinks) {
  const std::string depends = ReadFields(kPackageDir / "control/control", ':')["Depends"];
  // libglib2.0-0 for sixteen-keys (libglib2.0-0t64 from Debian 13 on), and libglib2.0-bin for
  // the gapplication that the key bindings it makes run.
  for (const char* library : {"libc6", "libstdc++6", "libqt6widgets6", "libqt6dbus6", "libxcb1",
                              "libglib2.0-0", "libglib2.0-bin"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << library << " missing in: " << depends;
  }
  // No symbol of Qt's private ABI, which would tie the package to the one Qt it was built with.
  EXPECT_EQ(depends.find("qt6-base-abi"), std::string::npos) << depends;
}

TEST(Control, RecommendsTheWaylandPlatformPlugin) {
  EXPECT_EQ(ReadFields(kPackageDir / "control/control", ':')["Recommends"], "qt6-wayland");
}

TEST(DesktopEntry, NamesTheInstalledProgramItsWindowAndIcon) {
  auto entry = ReadFields(kRoot / kDesktopEntry, '=');
  EXPECT_EQ(entry["Exec"], kExecutable);
  // Shells match a window to its entry by the class Qt gives it: the executable's name.
  EXPECT_EQ(entry["StartupWMClass"], kExecutable);
  EXPECT_EQ(entry["Icon"], kExecutable);
}

TEST(Licence, CopyrightFileAndMetadataCarryTheMitLicenceOfLicense) {
  const std::string license = ReadFile(SIXTEEN_LICENSE_FILE);
  const std::string heading = "Copyright (c) ";
  const auto holdersAt = license.find(heading);
  ASSERT_NE(holdersAt, std::string::npos) << license;
  const auto holdersEnd = license.find('\n', holdersAt);
  const std::string holders =
      license.substr(holdersAt + heading.size(), holdersEnd - holdersAt - heading.size());
  const std::string terms = license.substr(holdersEnd + 2);

  auto copyright = ReadFields(kRoot / "usr/share/doc" / kExecutable / "copyright", ':');
  EXPECT_EQ(copyright["Copyright"], holders);
  // The last License field is the stand-alone paragraph with the terms, indented by one space.
  const std::string& quoted = copyright["License"];
  ASSERT_TRUE(quoted.starts_with("Expat\n")) << quoted;
  std::string unquoted;
  std::istringstream lines(quoted.substr(quoted.find('\n') + 1));
  for (std::string line; std::getline(lines, line);) {
    unquoted += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  EXPECT_EQ(unquoted, terms);

  const std::string metainfo = ReadFile(kRoot / "usr/share/metainfo" / (kAppId + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<project_license>MIT</project_license>"), std::string::npos);
}

// man, asked for a page in a Chinese locale, finds the Chinese one; in another, the English.
// (Given as MANPATH, not -M, the directory is searched for the locale's pages as the system's.)
TEST(ManualPages, AreFoundInTheUsersLanguage) {
  const std::string manuals = (kRoot / "usr/share/man").string();
  for (const auto& [section, page] :
       {std::pair{"6", kExecutable}, std::pair{"1", std::string("sixteen-keys")}}) {
    for (const auto& [locale, folder] : {std::pair{"zh_CN.UTF-8", "zh_CN/"},
                                         std::pair{"zh_TW.UTF-8", ""}, std::pair{"C.UTF-8", ""}}) {
      // man -w names the file it would show on its standard output, which the harness drops.
      x11test::Process man(
          {"sh", "-c", "exec man -w -L \"$1\" \"$2\" \"$3\" >&2", "man", locale, section, page},
          {{"MANPATH", manuals}, {"MANOPT", ""}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", ""}});
      ASSERT_TRUE(man.Wait(std::chrono::seconds(30)).has_value());
      EXPECT_EQ(man.Stderr(),
                manuals + "/" + folder + "man" + section + "/" + page + "." + section + ".gz\n")
          << page << " " << locale;
    }
  }
}

// The catalogue is built into the program and into sixteen-keys: installed, each speaks Chinese
// to a Chinese user and English to one who reads traditional characters, and still begins its
// line with its name.
TEST(InstalledPrograms, SpeakTheUsersLanguage) {
  const std::string keys = (kRoot / "usr/bin/sixteen-keys").string();
  const struct {
    std::vector<std::string> argv;
    const char* locale;
    const char* line;
  } cases[] = {
      {{SIXTEEN_PROGRAM},
       "zh_CN.UTF-8",
       "sixteen: 无法打开显示：WAYLAND_DISPLAY 和 DISPLAY 都没有设置\n"},
      {{SIXTEEN_PROGRAM},
       "zh_TW.UTF-8",
       "sixteen: cannot open a display: WAYLAND_DISPLAY and DISPLAY are not set\n"},
      {{keys, "--all"},
       "zh_CN.UTF-8",
       "sixteen-keys: --all 不是 sixteen-keys 的参数；sixteen-keys --help 会说明它接受哪些参数\n"},
      {{keys, "--all"},
       "zh_TW.UTF-8",
       "sixteen-keys: --all is not an argument of sixteen-keys; sixteen-keys --help says what it "
       "takes\n"},
  };
  for (const auto& c : cases) {
    x11test::Process program(c.argv, {{"DISPLAY", ""},
                                      {"WAYLAND_DISPLAY", ""},
                                      {"QT_QPA_PLATFORM", ""},
                                      {"LANGUAGE", ""},
                                      {"LC_ALL", ""},
                                      {"LC_MESSAGES", ""},
                                      {"LANG", c.locale}});
    ASSERT_TRUE(program.Wait(std::chrono::seconds(10)).has_value());
    EXPECT_EQ(program.Stderr(), c.line) << c.argv.front() << " " << c.locale;
  }
}

using InstalledProgram = ProgramOnDisplay;

TEST_F(InstalledProgram, OpensItsTitledWindowUnderX11) {
  Start();
  EXPECT_EQ(Title(), kTitle);
  EXPECT_TRUE(program->Running()) << program->Stderr();
}

using InstalledProgramOnWayland = ProgramOnWeston;

TEST_F(InstalledProgramOnWayland, OpensItsTitledWindowAsANativeWaylandClient) {
  Start();
  EXPECT_EQ(Title(), kTitle);
  EXPECT_TRUE(program->Running()) << program->Stderr();
}

}  // namespace
