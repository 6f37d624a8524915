#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <string_view>

// Shows 16 numbered buttons in a 4 x 4 grid filling a 1059 x 744 window, and nothing else. The
// numbers are set once all the buttons exist, as the program deals them.
//   sixteen_baseline          the window alone
//   sixteen_baseline tick     also renames itself every 100 ms with an elapsed time, as the
//                             program's running stopwatch does
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  const QString title = QStringLiteral("F5刷新F6停止计时");
  window.setWindowTitle(title);
  auto* grid = new QGridLayout(&window);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // The same family as the program's, so both pay for the same font match.
  const QFont font(QStringLiteral("Tahoma"), 60, QFont::Bold);
  std::array<QPushButton*, 16> buttons{};
  for (int i = 0; i < 16; ++i) {
    auto* button = new QPushButton(&window);
    button->setFont(font);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(button, i / 4, i % 4);
    buttons.at(i) = button;
  }
  for (int i = 0; i < 16; ++i) {
    buttons.at(i)->setText(QString::number(i + 1));
  }
  window.resize(1059, 744);
  window.show();
  QTimer timer;
  QElapsedTimer elapsed;
  if (argc > 1 && std::string_view(argv[1]) == "tick") {
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      const qint64 seconds = elapsed.elapsed() / 1000;
      window.setWindowTitle(title + QStringLiteral("     耗时：%1:%2:%3")
                                        .arg(seconds / 3600)
                                        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                        .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    });
    elapsed.start();
    timer.start(100);
  }
  return QApplication::exec();
}
