#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "sentence.hpp"

// The catalogue of the user's sentences, made from the files in po/ when the program is built
// (cmake/catalogue.cmake): the English of each sentence, from po/sixteen.pot, and the
// translations of each language, from po/<locale>.po.
namespace platform {

// A sentence as po/sixteen.pot writes it: its name, and its English of one thing and of several
// (empty for a sentence that is said of no count).
struct SourceSentence {
  std::string_view Name;
  std::string_view One;
  std::string_view Several;
};

// One language's translations.
struct Catalogue {
  std::string_view Locale;  // as its file is named: "zh_CN"
  // How many forms a sentence said of a count has in the language, and which of them a count
  // takes, as the file's Plural-Forms says.
  std::size_t PluralForms;
  std::size_t (*PluralForm)(unsigned long count);
  // PluralForms forms of each sentence in the order of Sentence, the first the one of a sentence
  // said of no count; empty where the file has no translation.
  std::span<const std::string_view> Forms;

  // The form `form` of the sentence; empty where there is no translation.
  std::string_view Form(Sentence sentence, std::size_t form) const;
};

// Every sentence, in the order of Sentence.
std::span<const SourceSentence> SourceSentences();
const SourceSentence& SourceOf(Sentence sentence);

// Every language the program speaks besides English.
std::span<const Catalogue> Catalogues();

}  // namespace platform
