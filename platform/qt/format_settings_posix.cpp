#include <langinfo.h>

#include <QString>
#include <clocale>

#include "format_settings.hpp"

namespace platform {

const TFormatSettings& FormatSettings() {
  static const TFormatSettings settings = [] {
    std::setlocale(LC_ALL, "");
    TFormatSettings read;
    read.Notation = TimeNotation::Strftime;
    // The pattern is in the locale's own encoding.
    const QString pattern = QString::fromLocal8Bit(nl_langinfo(T_FMT));
    if (!pattern.isEmpty()) {
      read.LongTimeFormat = pattern.toStdString();
    }
    return read;
  }();
  return settings;
}

}  // namespace platform
