#include "caption_button.hpp"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "caption_fit.hpp"

namespace platform {
namespace {

// Pixels kept between a shrunk number's ink and the button's contents on every side.
constexpr int kInkMargin = 2;

// Whether no pixel of `pixels` has ink. In a premultiplied image a transparent pixel has all its
// bits clear, and a run of pixels equals itself moved on by one pixel only where all of them are
// the same: one memcmp looks at a whole run, many pixels at a time.
bool Blank(std::span<const QRgb> pixels) {
  return pixels.empty() ||
         (pixels.front() == 0 &&
          std::memcmp(pixels.data(), pixels.data() + 1, (pixels.size() - 1) * sizeof(QRgb)) == 0);
}

// The smallest rectangle holding every pixel of the premultiplied image that is not
// transparent. The image is as large as the button and the ink a small part of it: blank rows,
// and in the others the blank runs outside the ink found so far, are each looked at as a whole.
QRect InkBounds(const QImage& image) {
  const int width = image.width();
  const int height = image.height();
  const auto row = [&](int y) {
    return std::span(reinterpret_cast<const QRgb*>(image.constScanLine(y)),
                     static_cast<std::size_t>(width));
  };
  int top = 0;
  while (top < height && Blank(row(top))) {
    ++top;
  }
  if (top == height) {
    return {};
  }
  int bottom = height - 1;
  while (Blank(row(bottom))) {
    --bottom;
  }
  const auto inked = [](QRgb pixel) { return pixel != 0; };
  int left = width;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const auto pixels = row(y);
    if (const auto before = pixels.first(static_cast<std::size_t>(left)); !Blank(before)) {
      left = static_cast<int>(std::ranges::find_if(before, inked) - before.begin());
    }
    const int pastRight = right + 1;
    if (const auto after = pixels.subspan(static_cast<std::size_t>(pastRight)); !Blank(after)) {
      const auto last = std::ranges::find_if(after.rbegin(), after.rend(), inked);
      right = width - 1 - static_cast<int>(last - after.rbegin());
    }
  }
  return {QPoint(left, top), QPoint(right, bottom)};
}

// The fractional part of a position in device pixels.
qreal Fraction(qreal position) { return position - std::floor(position); }

}  // namespace

CaptionButton::CaptionButton() {
  // The buttons tile the form: what shows of the form round a button's bevel is painted by the
  // button, so the form draws nothing under it when a new board is dealt.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CaptionButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (const QWidget* form = parentWidget(); form != nullptr) {
    painter.fillRect(rect(), form->palette().brush(form->backgroundRole()));
  }
  QStyleOptionButton option;
  initStyleOption(&option);
  // The bevel (and focus frame) as the style draws them for a button without a caption.
  const QString caption = std::exchange(option.text, QString());
  style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
  if (caption.isEmpty()) {
    return;
  }
  option.text = caption;
  if (pictures_ != nullptr && pictures_->DrawnDirectly()) {
    DrawCaption(option, painter);
    return;
  }
  const CaptionPicture picture = Picture(option, painter.deviceTransform());
  painter.drawPixmap(picture.position, picture.picture);
}

void CaptionButton::MakePicture() {
  QStyleOptionButton option;
  initStyleOption(&option);
  if (option.text.isEmpty()) {
    return;
  }
  // As the window's backing store paints the button: in device pixels, at its place in the
  // window. Were the guess wrong, the paint would make its own picture.
  const qreal ratio = devicePixelRatioF();
  const QPointF origin = QPointF(mapTo(window(), QPoint(0, 0))) * ratio;
  Picture(option, QTransform(ratio, 0, 0, ratio, origin.x(), origin.y()));
}

CaptionPicture CaptionButton::Picture(const QStyleOptionButton& option,
                                      const QTransform& device) const {
  // A widget at a fractional device position (at a ratio of 1.5) has its text drawn at that
  // phase; the picture is drawn at the same one, so that it puts the same pixels on the screen.
  const bool scaledOnly = device.type() <= QTransform::TxScale && device.m11() == device.m22();
  const qreal ratio = scaledOnly ? device.m11() : 1.0;
  const QPointF origin = device.map(QPointF(0, 0));
  const QPointF phase =
      scaledOnly ? QPointF(Fraction(origin.x()), Fraction(origin.y())) : QPointF();
  const QColor text = option.palette.color(QPalette::ButtonText);
  const QString key =
      QStringLiteral("%1|%2|%3|%4x%5|%6|%7|%8,%9|%10,%11|%12")
          .arg(option.text, font().key(), style()->name())
          .arg(width())
          .arg(height())
          .arg(logicalDpiY())
          .arg(ratio)
          .arg(phase.x())
          .arg(phase.y())
          .arg(text.rgba())
          .arg(static_cast<int>(option.state &
                                (QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken)))
          .arg(static_cast<int>(option.features));
  if (pictures_ != nullptr) {
    if (const CaptionPicture* kept = pictures_->Find(key); kept != nullptr) {
      return *kept;
    }
  }
  CaptionPicture made = Draw(option, ratio, phase);
  if (pictures_ != nullptr) {
    pictures_->Keep(key, made);
  }
  return made;
}

void CaptionButton::DrawCaption(const QStyleOptionButton& option, QPainter& painter) const {
  QStyleOptionButton label = option;
  label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  painter.setFont(FittedFont(option.text, label.rect));
  style()->drawControl(QStyle::CE_PushButtonLabel, &label, &painter, this);
}

CaptionPicture CaptionButton::Draw(const QStyleOptionButton& option, qreal ratio,
                                   QPointF phase) const {
  // The caption in a picture of the whole button.
  QImage image(static_cast<int>(std::ceil(width() * ratio)) + 1,
               static_cast<int>(std::ceil(height() * ratio)) + 1,
               QImage::Format_ARGB32_Premultiplied);
  // Points turn into as many pixels as on the button's screen.
  image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
  image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.translate(phase / ratio);
    DrawCaption(option, painter);
  }
  const QRect ink = InkBounds(image);
  if (ink.isEmpty()) {
    return {};
  }
  QPixmap picture = QPixmap::fromImage(image.copy(ink));
  picture.setDevicePixelRatio(ratio);
  return {picture, (QPointF(ink.topLeft()) - phase) / ratio};
}

QFont CaptionButton::FittedFont(const QString& caption, const QRect& room) const {
  QFont fitted = font();
  if (fitted.pointSize() <= 0) {
    return fitted;
  }
  const auto measure = [&](int points) {
    QFont sized = fitted;
    sized.setPointSize(points);
    const QFontMetricsF metrics(sized, this);
    const QRectF ink = metrics.tightBoundingRect(caption);
    // Centred as the style centres it: the advance across, the line's height down.
    const qreal left = -metrics.horizontalAdvance(caption) / 2;
    const qreal baseline = (metrics.ascent() - metrics.descent()) / 2;
    return InkExtent{static_cast<int>(std::floor(left + ink.left())),
                     static_cast<int>(std::floor(baseline + ink.top())),
                     static_cast<int>(std::ceil(left + ink.right())),
                     static_cast<int>(std::ceil(baseline + ink.bottom()))};
  };
  fitted.setPointSize(
      FitCaptionSize(fitted.pointSize(), room.width(), room.height(), kInkMargin, measure));
  return fitted;
}

}  // namespace platform
