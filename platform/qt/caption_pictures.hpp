#pragma once

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QString>

namespace platform {

// A caption drawn once: the picture of its ink, cut to the ink, and where the picture goes in
// the button's coordinates.
struct CaptionPicture {
  QPixmap picture;
  QPointF position;
};

// The captions of a form's buttons, drawn once each for a text, font, colour, size, style and
// resolution, and shared by the buttons: a new board only puts pictures on the screen.
class CaptionPictures {
 public:
  // The picture stored under key, or nullptr.
  const CaptionPicture* Find(const QString& key) const;
  // Keeps a picture under key; once many are kept (after changes of size, font or colours),
  // the old ones go.
  void Keep(const QString& key, const CaptionPicture& picture);

  // Whether the buttons draw their captions straight on for now, making no pictures: while the
  // form's first frame is drawn, which the pictures would only delay (they pay off from the next
  // board on).
  bool DrawnDirectly() const { return drawnDirectly_; }
  void SetDrawnDirectly(bool directly) { drawnDirectly_ = directly; }

 private:
  QHash<QString, CaptionPicture> pictures_;
  bool drawnDirectly_ = false;
};

}  // namespace platform
