#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "x11_harness.hpp"

namespace {

using namespace std::chrono_literals;

struct LocaleCase {
  const char* name;      // as LC_ALL gives it
  const char* source;    // localedef's input
  const char* charmap;   // and character map
  const char* expected;  // seven seconds in the locale's time pattern

  friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
};

// A locale of the test's own, compiled into a directory of its own: the machine's locale
// archive is neither needed nor touched.
class LocaleTimeFormat : public testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "sixteen-locale-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }

  void TearDown() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
};

TEST_P(LocaleTimeFormat, ElapsedTextIsInTheLocalesPattern) {
  const LocaleCase& c = GetParam();
  x11test::Process localedef(
      {"localedef", "-i", c.source, "-f", c.charmap, (dir / c.name).string()}, {});
  ASSERT_TRUE(localedef.Wait(120s).has_value());
  ASSERT_TRUE(std::filesystem::exists(dir / c.name / "LC_TIME")) << localedef.Stderr();

  x11test::Process probe({SIXTEEN_TIME_FORMAT_PROBE},
                         {{"LOCPATH", dir.string()}, {"LC_ALL", c.name}, {"LANG", c.name}});
  const auto status = probe.Wait(30s);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(probe.Stderr(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTimeFormat,
    testing::Values(LocaleCase{"zh_CN.GB18030", "zh_CN", "GB18030", "00时00分07秒"},
                    LocaleCase{"zh_CN", "zh_CN", "GB2312", "00时00分07秒"},
                    LocaleCase{"ja_JP.EUC-JP", "ja_JP", "EUC-JP", "00時00分07秒"},
                    LocaleCase{"zh_CN.UTF-8", "zh_CN", "UTF-8", "00时00分07秒"},
                    LocaleCase{"ja_JP.UTF-8", "ja_JP", "UTF-8", "00時00分07秒"},
                    LocaleCase{"ko_KR.UTF-8", "ko_KR", "UTF-8", "00시 00분 07초"},
                    LocaleCase{"en_US.UTF-8", "en_US", "UTF-8", "00:00:07"}),
    [](const testing::TestParamInfo<LocaleCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0) {
          ch = '_';
        }
      }
      return name;
    });

}  // namespace
