#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "format_settings.hpp"

namespace platform {
namespace {

struct IconvCloser {
  void operator()(iconv_t converter) const { iconv_close(converter); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Text of the locale's encoding `codeset` in UTF-8; nothing when it does not convert.
std::optional<std::string> ToUtf8(std::string_view text, const char* codeset) {
  if (std::string_view(codeset) == "UTF-8") {
    return std::string(text);
  }
  iconv_t opened = iconv_open("UTF-8", codeset);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure value is (iconv_t)-1.
  if (opened == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  const Converter converter(opened);
  std::string input(text);
  // A character of any locale encoding takes at most four bytes in UTF-8.
  std::string output((input.size() * 4) + 4, '\0');
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* out = output.data();
  std::size_t outLeft = output.size();
  if (iconv(converter.get(), &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
      iconv(converter.get(), nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  output.resize(output.size() - outLeft);
  return output;
}

}  // namespace

const TFormatSettings& FormatSettings() {
  static const TFormatSettings settings = [] {
    std::setlocale(LC_ALL, "");
    TFormatSettings read;
    read.Notation = TimeNotation::Strftime;
    // The pattern is in the locale's own encoding, which need not be UTF-8 (GB18030, EUC-JP).
    const std::optional<std::string> pattern = ToUtf8(nl_langinfo(T_FMT), nl_langinfo(CODESET));
    if (pattern.has_value() && !pattern->empty()) {
      read.LongTimeFormat = *pattern;
    }
    return read;
  }();
  return settings;
}

}  // namespace platform
