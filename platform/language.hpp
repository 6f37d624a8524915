#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.hpp"

namespace platform {

// A language the program speaks to its user: English, in which its sentences are written, or
// that of one of its catalogues.
class Language {
 public:
  using Values = std::initializer_list<std::string_view>;

  // English.
  constexpr Language() = default;
  constexpr explicit Language(const Catalogue& catalogue) : catalogue_(&catalogue) {}

  // The sentence, its {0}, {1} ... replaced by the values in that order; in English where the
  // catalogue has no translation of it.
  std::string Say(Sentence sentence, Values values = {}) const;
  // The same, said of `count` things: in the form the language gives that count.
  std::string SayOf(std::size_t count, Sentence sentence, Values values = {}) const;
  // The things named one after another as a sentence does: "F5", "F5 and F6", "F5, F6 and F7".
  std::string List(const std::vector<std::string>& things) const;

  // Its translations; nullptr for English.
  const Catalogue* Translations() const { return catalogue_; }

 private:
  const Catalogue* catalogue_ = nullptr;
};

// The language of a user who reads the `locales`, most wanted first, each named as the
// environment or Windows names it ("zh_CN.UTF-8", "zh-TW", "en"): the first one a catalogue
// serves, and English where English (or the C locale) comes first or none is served. A catalogue
// serves the locales of its language written in its script, those of its own territory first:
// zh_CN serves zh_SG, but not zh_TW or zh_HK, which are written in traditional characters.
Language ChooseLanguage(const std::vector<std::string>& locales,
                        std::span<const Catalogue> catalogues = Catalogues());

// The languages the user reads, most wanted first, from the platform's settings.
std::vector<std::string> UserLocales();

// The user's language, chosen from UserLocales once.
Language UserLanguage();

// The sentence in the user's language.
std::string Say(Sentence sentence, Language::Values values = {});
std::string SayOf(std::size_t count, Sentence sentence, Language::Values values = {});

}  // namespace platform
