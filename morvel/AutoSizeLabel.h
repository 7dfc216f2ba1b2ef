#pragma once

#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QString>

// A one-line caption that grows to the right with its text and never shrinks below its
// designed width.
class tAutoSizeLabel : public QLabel {
 public:
  tAutoSizeLabel(QWidget* parent, const QRect& design, const QString& text);
  // Whether the text changed.
  bool SetCaption(const QString& text);
  // Wide enough for the text in the label's own font, and never narrower than designed.
  void FitWidth();
  // Never narrower than widest; the label's texts are then never wider, so they are not measured.
  void ReserveWidth(const QString& widest);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int DesignWidth;
  bool Reserved = false;
  QHash<QString, QPixmap> Drawn;  // by text, for labels of reserved width
};
