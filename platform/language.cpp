#include "language.hpp"

#include <algorithm>
#include <charconv>

namespace platform {
namespace {

// A locale's parts as BCP 47 writes them: "zh", "Hant", "TW".
struct LocaleParts {
  std::string language;
  std::string script;
  std::string territory;
};

// The script a language is written in where it has several: Chinese in traditional characters
// in Taiwan, Hong Kong and Macao, in simplified ones elsewhere.
std::string WrittenScript(const std::string& language, const std::string& territory) {
  if (language != "zh") {
    return {};
  }
  return territory == "TW" || territory == "HK" || territory == "MO" ? "Hant" : "Hans";
}

// ASCII's letters in the other case, whatever the C library's locale: locale names are ASCII.
std::string Lower(std::string_view part) {
  std::string lower(part);
  for (char& c : lower) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return lower;
}

std::string Upper(std::string_view part) {
  std::string upper(part);
  for (char& c : upper) {
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return upper;
}

// The parts of "zh_TW.UTF-8", "zh-Hant-TW", "sr_RS@latin" or "de"; the script is the one the
// language is written in there when the name gives none.
LocaleParts ReadLocale(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  LocaleParts parts;
  for (std::size_t at = 0, index = 0; at <= name.size(); ++index) {
    const std::size_t end = std::min(name.find_first_of("_-", at), name.size());
    const std::string_view part = name.substr(at, end - at);
    if (index == 0) {
      parts.language = Lower(part);
    } else if (part.size() == 4) {
      parts.script = Upper(part.substr(0, 1)) + Lower(part.substr(1));
    } else if (part.size() == 2 || part.size() == 3) {
      parts.territory = Upper(part);
    }
    at = end + 1;
  }
  if (parts.script.empty()) {
    parts.script = WrittenScript(parts.language, parts.territory);
  }
  return parts;
}

// The sentence with each {n} replaced by the n-th of the values; any other brace is kept.
std::string FillIn(std::string_view pattern, Language::Values values) {
  std::string text;
  std::size_t at = 0;
  for (std::size_t open = pattern.find('{'); open != std::string_view::npos;
       open = pattern.find('{', open + 1)) {
    std::size_t index = 0;
    const char* digits = pattern.data() + open + 1;
    const auto [end, error] = std::from_chars(digits, pattern.data() + pattern.size(), index);
    if (error != std::errc() || end == pattern.data() + pattern.size() || *end != '}' ||
        index >= values.size()) {
      continue;
    }
    text.append(pattern.substr(at, open - at)).append(*(values.begin() + index));
    at = static_cast<std::size_t>(end - pattern.data()) + 1;
    open = at - 1;
  }
  return text.append(pattern.substr(at));
}

}  // namespace

std::string Language::Say(Sentence sentence, Values values) const {
  return SayOf(1, sentence, values);
}

std::string Language::SayOf(std::size_t count, Sentence sentence, Values values) const {
  const SourceSentence& source = SourceOf(sentence);
  const bool counted = !source.Several.empty();
  if (catalogue_ != nullptr) {
    const std::size_t form =
        counted ? std::min(catalogue_->PluralForm(count), catalogue_->PluralForms - 1) : 0;
    if (const std::string_view text = catalogue_->Form(sentence, form); !text.empty()) {
      return FillIn(text, values);
    }
  }
  return FillIn(counted && count != 1 ? source.Several : source.One, values);
}

std::string Language::List(const std::vector<std::string>& things) const {
  if (things.size() < 2) {
    return things.empty() ? std::string() : things.front();
  }
  if (things.size() == 2) {
    return Say(Sentence::kListOfTwo, {things[0], things[1]});
  }
  std::string start = things.front();
  for (std::size_t i = 1; i + 1 < things.size(); ++i) {
    start = Say(Sentence::kListStart, {start, things[i]});
  }
  return Say(Sentence::kListEnd, {start, things.back()});
}

Language ChooseLanguage(const std::vector<std::string>& locales,
                        std::span<const Catalogue> catalogues) {
  for (const std::string& locale : locales) {
    const LocaleParts wanted = ReadLocale(locale);
    if (wanted.language == "en" || wanted.language == "c" || wanted.language == "posix") {
      return {};
    }
    const Catalogue* best = nullptr;
    int bestFit = 0;
    for (const Catalogue& catalogue : catalogues) {
      const LocaleParts has = ReadLocale(catalogue.Locale);
      if (has.language != wanted.language || has.script != wanted.script) {
        continue;
      }
      // Its own territory first, then one for the language as a whole, then any other.
      const int fit = has.territory == wanted.territory ? 3 : has.territory.empty() ? 2 : 1;
      if (fit > bestFit) {
        best = &catalogue;
        bestFit = fit;
      }
    }
    if (best != nullptr) {
      return Language(*best);
    }
  }
  return {};
}

}  // namespace platform
