#include "language.hpp"

namespace platform {

std::string_view HotKeysDescription(Language language) {
  switch (language) {
    case Language::Chinese:
      return "F5 刷新方格并开始计时，F6 停止计时。";
    case Language::English:
      break;
  }
  return "F5 deals a new board and starts the stopwatch; F6 stops it.";
}

}  // namespace platform
