#include "caption_pictures.hpp"

namespace platform {
namespace {

// Every number of one board in a few states, with room to spare.
constexpr qsizetype kMostKept = 96;

}  // namespace

const CaptionPicture* CaptionPictures::Find(const QString& key) const {
  const auto found = pictures_.constFind(key);
  return found == pictures_.constEnd() ? nullptr : &found.value();
}

void CaptionPictures::Keep(const QString& key, const CaptionPicture& picture) {
  if (pictures_.size() >= kMostKept) {
    pictures_.clear();
  }
  pictures_.insert(key, picture);
}

}  // namespace platform
