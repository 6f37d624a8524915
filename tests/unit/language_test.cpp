#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language.hpp"

namespace {

using platform::Catalogue;
using platform::Language;
using platform::Sentence;

std::size_t OneOrMany(unsigned long count) { return count == 1 ? 0 : 1; }

// A catalogue of two forms that translates only what a test puts into it.
class TestCatalogue {
 public:
  explicit TestCatalogue(std::string_view locale)
      : forms_(platform::kSentenceCount * 2), catalogue_{locale, 2, OneOrMany, forms_} {}

  void Translate(Sentence sentence, std::size_t form, std::string_view text) {
    forms_[static_cast<std::size_t>(sentence) * 2 + form] = text;
  }
  Language Speaking() const { return Language(catalogue_); }
  const Catalogue& Get() const { return catalogue_; }

 private:
  std::vector<std::string_view> forms_;
  Catalogue catalogue_;
};

// The catalogue chosen for the user's locales, by its name; "en" for English.
std::string Chosen(const std::vector<std::string>& locales,
                   std::span<const Catalogue> catalogues = platform::Catalogues()) {
  const Catalogue* chosen = platform::ChooseLanguage(locales, catalogues).Translations();
  return chosen != nullptr ? std::string(chosen->Locale) : "en";
}

struct ChoiceCase {
  const char* name;
  std::vector<std::string> locales;
  const char* chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// With the catalogues the program has: simplified Chinese for the locales written so, and
// English for traditional Chinese until a catalogue of its own is there.
class ChosenLanguage : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChosenLanguage, IsTheFirstOfTheUsersLocalesThatACatalogueServes) {
  EXPECT_EQ(Chosen(GetParam().locales), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenLanguage,
    testing::Values(ChoiceCase{"China", {"zh_CN.UTF-8"}, "zh_CN"},
                    ChoiceCase{"ChinaAsWindowsNamesIt", {"zh-CN"}, "zh_CN"},
                    ChoiceCase{"SimplifiedScript", {"zh-Hans-HK"}, "zh_CN"},
                    ChoiceCase{"Singapore", {"zh_SG.UTF-8"}, "zh_CN"},
                    ChoiceCase{"ChineseAlone", {"zh"}, "zh_CN"},
                    ChoiceCase{"Taiwan", {"zh_TW.UTF-8"}, "en"},
                    ChoiceCase{"HongKong", {"zh_HK.UTF-8"}, "en"},
                    ChoiceCase{"Macao", {"zh-MO"}, "en"},
                    ChoiceCase{"TraditionalScript", {"zh-Hant"}, "en"},
                    ChoiceCase{"TaiwanThenChina", {"zh_TW", "zh_CN"}, "zh_CN"},
                    ChoiceCase{"GermanThenChinese", {"de_DE", "zh_CN"}, "zh_CN"},
                    ChoiceCase{"EnglishThenChinese", {"en_GB", "zh_CN"}, "en"},
                    ChoiceCase{"CLocale", {"C.UTF-8"}, "en"}, ChoiceCase{"Posix", {"POSIX"}, "en"},
                    ChoiceCase{"NoLocale", {}, "en"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// Of several catalogues of a language, one of the locale's own territory comes first, then one
// for the language as a whole, then one of another territory written in the same script.
TEST(ChosenLanguage, IsTheClosestCatalogueOfTheLanguageInTheLocalesScript) {
  const TestCatalogue german("de");
  const TestCatalogue swiss("de_CH");
  const TestCatalogue simplified("zh_CN");
  const TestCatalogue traditional("zh_TW");
  const std::vector<Catalogue> catalogues{swiss.Get(), german.Get(), simplified.Get(),
                                          traditional.Get()};
  EXPECT_EQ(Chosen({"de_CH.UTF-8"}, catalogues), "de_CH");
  EXPECT_EQ(Chosen({"de_AT.UTF-8"}, catalogues), "de");
  EXPECT_EQ(Chosen({"zh_HK.UTF-8"}, catalogues), "zh_TW");
  EXPECT_EQ(Chosen({"zh_SG.UTF-8"}, catalogues), "zh_CN");
  EXPECT_EQ(Chosen({"zh-Hant-CN"}, catalogues), "zh_TW");
  EXPECT_EQ(Chosen({"fr_FR.UTF-8", "de_CH"}, catalogues), "de_CH");
}

TEST(Language, FillsInEachValueWhereTheTranslationPutsIt) {
  TestCatalogue catalogue("xx");
  catalogue.Translate(Sentence::kRefusedGrab, 0, "{1} / {0} / {1}");
  EXPECT_EQ(catalogue.Speaking().Say(Sentence::kRefusedGrab, {"F5", "10"}), "10 / F5 / 10");
  EXPECT_EQ(Language().Say(Sentence::kRefusedGrab, {"F5", "10"}),
            "the X server refused to grab F5 (X error 10)");
}

TEST(Language, KeepsBracesThatNameNoValue) {
  TestCatalogue catalogue("xx");
  catalogue.Translate(Sentence::kMissingKey, 0, "{0} {1} {} {x} {-0} { {0}} {0");
  EXPECT_EQ(catalogue.Speaking().Say(Sentence::kMissingKey, {"F5"}), "F5 {1} {} {x} {-0} { F5} {0");
}

TEST(Language, SaysInEnglishWhatItsCatalogueDoesNotTranslate) {
  TestCatalogue catalogue("xx");
  catalogue.Translate(Sentence::kTakenHotKeys, 0, "one: {0}");
  const Language language = catalogue.Speaking();
  EXPECT_EQ(language.Say(Sentence::kMissingKey, {"F5"}), "F5 is not on this keyboard");
  EXPECT_EQ(language.SayOf(1, Sentence::kTakenHotKeys, {"F5"}), "one: F5");
  EXPECT_EQ(language.SayOf(2, Sentence::kTakenHotKeys, {"F5 and F6"}),
            "F5 and F6 are already taken by other programs; they will not reach this window");
}

TEST(Language, TakesTheFormItsPluralRuleGivesACount) {
  TestCatalogue catalogue("xx");
  catalogue.Translate(Sentence::kWindowKeys, 0, "one: {0}");
  catalogue.Translate(Sentence::kWindowKeys, 1, "many: {0}");
  const Language language = catalogue.Speaking();
  EXPECT_EQ(language.SayOf(1, Sentence::kWindowKeys, {"F5"}), "one: F5");
  EXPECT_EQ(language.SayOf(3, Sentence::kWindowKeys, {"F5"}), "many: F5");
  // English: one form for one, the other for any other count.
  EXPECT_EQ(Language().SayOf(1, Sentence::kWindowKeys, {"F5"}), "F5 works in Sixteen's window");
  EXPECT_EQ(Language().SayOf(0, Sentence::kWindowKeys, {"none"}), "none work in Sixteen's window");
}

TEST(Language, ListsThingsAsASentenceNamesThem) {
  const Language english;
  EXPECT_EQ(english.List({}), "");
  EXPECT_EQ(english.List({"F5"}), "F5");
  EXPECT_EQ(english.List({"F5", "F6"}), "F5 and F6");
  EXPECT_EQ(english.List({"F5", "F6", "F7", "F8"}), "F5, F6, F7 and F8");
  const Language chinese = platform::ChooseLanguage({"zh_CN"});
  EXPECT_EQ(chinese.List({"F5", "F6", "F7", "F8"}), "F5、F6、F7 和 F8");
}

}  // namespace
