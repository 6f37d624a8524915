#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.hpp"

// Every sentence the program can say, in every catalogue of po/: each form a translation needs,
// with the same placeholders as the English. A sentence added to po/sixteen.pot fails here, by
// its name, until each catalogue has it.
namespace {

using platform::Catalogue;
using platform::Sentence;

// The numbers of the {n} in the text, in order.
std::vector<int> Placeholders(std::string_view text) {
  std::vector<int> found;
  for (std::size_t open = text.find('{'); open != std::string_view::npos;
       open = text.find('{', open + 1)) {
    std::size_t end = open + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
      ++end;
    }
    if (end > open + 1 && end < text.size() && text[end] == '}') {
      found.push_back(std::stoi(std::string(text.substr(open + 1, end - open - 1))));
    }
  }
  return found;
}

std::string Written(std::vector<int> numbers) {
  std::sort(numbers.begin(), numbers.end());
  std::string written;
  for (const int n : numbers) {
    written.append("{").append(std::to_string(n)).append("}");
  }
  return written;
}

// What is wrong with the catalogue's translation of the sentence; empty if nothing.
std::string Faults(const Catalogue& catalogue, Sentence sentence) {
  const platform::SourceSentence& source = platform::SourceOf(sentence);
  const std::string english = Written(Placeholders(source.One));
  const std::size_t forms = source.Several.empty() ? 1 : catalogue.PluralForms;
  std::string faults;
  for (std::size_t form = 0; form < forms; ++form) {
    const std::string_view text = catalogue.Form(sentence, form);
    const std::string which = forms == 1 ? "" : " (form " + std::to_string(form) + ")";
    if (text.empty()) {
      faults += "no translation" + which + "; ";
    } else if (Written(Placeholders(text)) != english) {
      faults += "placeholders " + Written(Placeholders(text)) + which + " where the English has " +
                english + "; ";
    }
  }
  return faults;
}

struct Translation {
  const Catalogue* catalogue;
  Sentence sentence;

  friend void PrintTo(const Translation& t, std::ostream* os) {
    *os << t.catalogue->Locale << " " << platform::SourceOf(t.sentence).Name;
  }
};

std::vector<Translation> EveryTranslation() {
  std::vector<Translation> all;
  for (const Catalogue& catalogue : platform::Catalogues()) {
    for (std::size_t i = 0; i < platform::kSentenceCount; ++i) {
      all.push_back({&catalogue, static_cast<Sentence>(i)});
    }
  }
  return all;
}

class Catalogues : public testing::TestWithParam<Translation> {};

TEST_P(Catalogues, TranslateTheSentenceWithItsPlaceholders) {
  const Translation& t = GetParam();
  EXPECT_EQ(Faults(*t.catalogue, t.sentence), "")
      << t.catalogue->Locale << ".po, " << platform::SourceOf(t.sentence).Name << ": \""
      << platform::SourceOf(t.sentence).One << "\"";
}

INSTANTIATE_TEST_SUITE_P(Sentences, Catalogues, testing::ValuesIn(EveryTranslation()),
                         [](const testing::TestParamInfo<Translation>& info) {
                           return std::string(info.param.catalogue->Locale) + "_" +
                                  std::string(platform::SourceOf(info.param.sentence).Name);
                         });

TEST(Catalogues, HaveSimplifiedChinese) {
  const auto catalogues = platform::Catalogues();
  EXPECT_TRUE(std::any_of(catalogues.begin(), catalogues.end(),
                          [](const Catalogue& c) { return c.Locale == "zh_CN"; }));
}

// The program fills in {0}, {1} ... by their numbers: the English numbers them from 0, in both
// its forms alike.
TEST(Catalogues, NumberEachEnglishSentencesPlaceholdersFromZero) {
  for (const platform::SourceSentence& source : platform::SourceSentences()) {
    std::vector<int> numbers = Placeholders(source.One);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      EXPECT_EQ(numbers[i], static_cast<int>(i)) << source.Name << ": " << source.One;
    }
    if (!source.Several.empty()) {
      EXPECT_EQ(Written(Placeholders(source.Several)), Written(Placeholders(source.One)))
          << source.Name;
    }
  }
}

// The check above finds what it is there for.
TEST(Catalogues, CheckNamesAMissingFormAndAStrayPlaceholder) {
  std::vector<std::string_view> forms(platform::kSentenceCount * 2);
  forms[static_cast<std::size_t>(Sentence::kTakenHotKeys) * 2] = "{0} {1}";
  forms[static_cast<std::size_t>(Sentence::kMissingKey) * 2] = "{0}";
  const Catalogue catalogue{"xx", 2, [](unsigned long) -> std::size_t { return 0; }, forms};
  EXPECT_EQ(Faults(catalogue, Sentence::kTakenHotKeys),
            "placeholders {0}{1} (form 0) where the English has {0}; no translation (form 1); ");
  EXPECT_EQ(Faults(catalogue, Sentence::kMissingKey), "");
  EXPECT_EQ(Faults(catalogue, Sentence::kPortalGone), "no translation; ");
}

}  // namespace
