#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QPushButton>
#include <QWidget>

// Shows 16 numbered buttons in a 4 x 4 grid filling a 1059 x 744 window, and nothing else.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("F5刷新F6停止计时"));
  auto* grid = new QGridLayout(&window);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // The same family as the program's, so both pay for the same font match.
  const QFont font(QStringLiteral("Tahoma"), 60, QFont::Bold);
  for (int i = 0; i < 16; ++i) {
    auto* button = new QPushButton(QString::number(i + 1), &window);
    button->setFont(font);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(button, i / 4, i % 4);
  }
  window.resize(1059, 744);
  window.show();
  return QApplication::exec();
}
