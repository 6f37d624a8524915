#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <string_view>

// Shows 16 numbered buttons in a 4 x 4 grid filling a 1059 x 744 window, and nothing else: the
// least Qt work for the program's first frame. The window gets its size before it has children,
// each button its place and size once (no layout), the font once for all of them through the
// parent, and the numbers once all the buttons exist, as the program deals them.
//   sixteen_baseline          the window alone
//   sixteen_baseline tick     also renames itself every 100 ms with an elapsed time, as the
//                             program's running stopwatch does
int main(int argc, char* argv[]) {
  constexpr int kWidth = 1059;
  constexpr int kHeight = 744;
  QApplication application(argc, argv);
  QWidget window;
  const QString title = QStringLiteral("F5刷新F6停止计时");
  window.setWindowTitle(title);
  window.resize(kWidth, kHeight);
  // The same family as the program's, so both pay for the same font match.
  window.setFont(QFont(QStringLiteral("Tahoma"), 60, QFont::Bold));
  std::array<QPushButton*, 16> buttons{};
  for (int i = 0; i < 16; ++i) {
    // The cells the program lays out: a quarter of the client area each, cut toward zero.
    const int column = i % 4;
    const int row = i / 4;
    auto* button = new QPushButton(&window);
    button->setGeometry(column * kWidth / 4, row * kHeight / 4, kWidth / 4, kHeight / 4);
    buttons.at(i) = button;
  }
  for (int i = 0; i < 16; ++i) {
    buttons.at(i)->setText(QString::number(i + 1));
  }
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
