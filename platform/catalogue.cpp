#include "catalogue.hpp"

namespace platform {

std::string_view Catalogue::Form(Sentence sentence, std::size_t form) const {
  return Forms[static_cast<std::size_t>(sentence) * PluralForms + form];
}

const SourceSentence& SourceOf(Sentence sentence) {
  return SourceSentences()[static_cast<std::size_t>(sentence)];
}

}  // namespace platform
