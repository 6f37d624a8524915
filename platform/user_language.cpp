#include "language.hpp"

// Built beside each platform's UserLocales, which it reads.
namespace platform {

Language UserLanguage() {
  static const Language language = ChooseLanguage(UserLocales());
  return language;
}

std::string Say(Sentence sentence, Language::Values values) {
  return UserLanguage().Say(sentence, values);
}

std::string SayOf(std::size_t count, Sentence sentence, Language::Values values) {
  return UserLanguage().SayOf(count, sentence, values);
}

}  // namespace platform
