#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "layout.hpp"

// A plain Qt window of 16 numbered push buttons in the program's font, size and places, for the
// tests to compare the program's board with what Qt draws for any program.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setBackgroundRole(QPalette::Button);
  window.setAutoFillBackground(true);
  window.setWindowTitle(QStringLiteral("plain buttons"));
  const QFont font(QStringLiteral("Tahoma"), 60, QFont::Bold);
  const auto cells = board::Layout(1059, 744);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    auto* button = new QPushButton(QString::number(i + 1), &window);  // owned by the window
    button->setFont(font);
    button->setGeometry(cells[i].Left, cells[i].Top, cells[i].Width, cells[i].Height);
  }
  window.setGeometry(0, 0, 1059, 744);
  window.show();
  return QApplication::exec();
}
