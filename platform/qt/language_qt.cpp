#include <QLocale>
#include <QStringList>

#include "language.hpp"

namespace platform {

// Qt reads LANGUAGE, then LC_ALL, LC_MESSAGES and LANG, as gettext does.
Language UserLanguage() {
  const QStringList languages = QLocale::system().uiLanguages();
  return !languages.isEmpty() && languages.first().startsWith(QLatin1String("zh"))
             ? Language::Chinese
             : Language::English;
}

}  // namespace platform
