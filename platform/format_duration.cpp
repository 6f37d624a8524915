#include <cstdint>
#include <string>

#include "format_settings.hpp"

namespace platform {
namespace {

struct Fields {
  std::int64_t hours;
  std::int64_t minutes;
  std::int64_t seconds;
};

Fields Split(std::chrono::milliseconds elapsed) {
  const std::int64_t total = std::max<std::int64_t>(elapsed.count(), 0) / 1000;
  return {total / 3600, (total / 60) % 60, total % 60};
}

// Collects the text; a dropped designator takes one space beside it along.
class Output {
 public:
  void Append(std::string_view text) {
    if (dropNextSpace_ && !text.empty()) {
      if (text.front() == ' ') {
        text.remove_prefix(1);
      }
      dropNextSpace_ = false;
    }
    text_ += text;
  }
  void Number(std::int64_t value, int width, char pad) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) {
      digits.insert(0, static_cast<std::size_t>(width) - digits.size(), pad);
    }
    Append(digits);
  }
  void DropDesignator() {
    if (!text_.empty() && text_.back() == ' ') {
      text_.pop_back();
    } else {
      dropNextSpace_ = true;
    }
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  bool dropNextSpace_ = false;
};

std::size_t RunLength(std::string_view pattern, std::size_t at) {
  std::size_t end = at;
  while (end < pattern.size() && pattern[end] == pattern[at]) {
    ++end;
  }
  return end - at;
}

std::string FormatPicture(std::string_view pattern, const Fields& f) {
  Output out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'') {
      // Quoted literal; two quotes stand for one.
      std::string literal;
      ++i;
      while (i < pattern.size()) {
        if (pattern[i] == '\'') {
          if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
            literal += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal += pattern[i++];
      }
      out.Append(literal);
      continue;
    }
    const std::size_t run = RunLength(pattern, i);
    const int width = run >= 2 ? 2 : 1;
    switch (c) {
      case 'h':
      case 'H':
        out.Number(f.hours, width, '0');
        break;
      case 'm':
        out.Number(f.minutes, width, '0');
        break;
      case 's':
        out.Number(f.seconds, width, '0');
        break;
      case 't':
        out.DropDesignator();
        break;
      default:
        out.Append(pattern.substr(i, run));
        break;
    }
    i += run;
  }
  return out.Take();
}

void FormatStrftime(std::string_view pattern, const Fields& f, Output& out) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 >= pattern.size()) {
      out.Append(pattern.substr(i, 1));
      continue;
    }
    const std::size_t start = i++;
    char flag = 0;  // glibc's padding flags: '-' none, '_' spaces, '0' zeros
    if (pattern[i] == '-' || pattern[i] == '_' || pattern[i] == '0') {
      flag = pattern[i++];
    }
    if (i < pattern.size() && (pattern[i] == 'E' || pattern[i] == 'O')) {
      ++i;
    }
    if (i >= pattern.size()) {
      out.Append(pattern.substr(start));
      return;
    }
    const auto number = [&](std::int64_t value, char ownPad) {
      if (flag == '-') {
        out.Number(value, 1, '0');
      } else {
        out.Number(value, 2, flag == 0 ? ownPad : (flag == '_' ? ' ' : '0'));
      }
    };
    switch (pattern[i]) {
      case 'H':
      case 'I':
        number(f.hours, '0');
        break;
      case 'k':
      case 'l':
        number(f.hours, ' ');
        break;
      case 'M':
        number(f.minutes, '0');
        break;
      case 'S':
        number(f.seconds, '0');
        break;
      case 'p':
      case 'P':
      case 'Z':
      case 'z':
        out.DropDesignator();
        break;
      case 'r':
        FormatStrftime("%I:%M:%S %p", f, out);
        break;
      case 'T':
      case 'X':
        FormatStrftime("%H:%M:%S", f, out);
        break;
      case 'R':
        FormatStrftime("%H:%M", f, out);
        break;
      case '%':
        out.Append("%");
        break;
      case 'n':
      case 't':
        out.Append(" ");
        break;
      default:
        out.Append(pattern.substr(start, i + 1 - start));
        break;
    }
  }
}

}  // namespace

std::string FormatDuration(std::string_view pattern, TimeNotation notation,
                           std::chrono::milliseconds elapsed) {
  const Fields fields = Split(elapsed);
  if (notation == TimeNotation::Picture) {
    return FormatPicture(pattern, fields);
  }
  Output out;
  FormatStrftime(pattern, fields, out);
  return out.Take();
}

}  // namespace platform
