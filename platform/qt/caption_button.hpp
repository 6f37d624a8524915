#pragma once

#include <QPushButton>
#include <QStyleOptionButton>

#include "caption_pictures.hpp"

class QPainter;

namespace platform {

// A board button. The style draws its bevel as on any push button; its caption, the number,
// comes from a picture drawn once (in the desktop's button text colour, at the largest size up
// to its font's that keeps the number whole inside the button) and shared with the other
// buttons of the form. Its text stays the caption, for screen readers and everyone else.
class CaptionButton final : public QPushButton {
 public:
  CaptionButton();

  // The pictures shared with the form's other buttons; until given, each is drawn for its
  // paint alone.
  void SharePictures(CaptionPictures& pictures) { pictures_ = &pictures; }
  // Makes the picture of its caption that its next paint on the screen looks for, ahead of it.
  void MakePicture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CaptionPicture Picture(const QStyleOptionButton& option, const QTransform& device) const;
  CaptionPicture Draw(const QStyleOptionButton& option, qreal ratio, QPointF phase) const;
  // Draws the caption where the style puts it on a push button, at the size that fits.
  void DrawCaption(const QStyleOptionButton& option, QPainter& painter) const;
  QFont FittedFont(const QString& caption, const QRect& room) const;

  CaptionPictures* pictures_ = nullptr;
};

}  // namespace platform
