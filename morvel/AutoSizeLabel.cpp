#include "AutoSizeLabel.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

tAutoSizeLabel::tAutoSizeLabel(QWidget* parent, const QRect& design, const QString& text)
    : QLabel(text, parent), DesignWidth(design.width()) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Labels lie on plain window colour inside their bevels. Painting every pixel themselves
  // spares a repaint of the form and bevel beneath each time the text changes, which matters
  // for the board labels, repainted one by one during every test game.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setTextFormat(Qt::PlainText);
  move(design.topLeft());
  // A fixed size also spares the layout request that a label's new text would otherwise post.
  setFixedSize(design.size());
  FitWidth();
}

void tAutoSizeLabel::ReserveWidth(const QString& widest) {
  DesignWidth = std::max(DesignWidth, fontMetrics().horizontalAdvance(widest));
  FitWidth();
  Reserved = true;
}

void tAutoSizeLabel::FitWidth() {
  int wanted = std::max(DesignWidth, fontMetrics().horizontalAdvance(text()));
  if (wanted != width()) setFixedWidth(wanted);
}

void tAutoSizeLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!Reserved) {
    painter.fillRect(rect(), palette().window());
    painter.drawText(rect(), static_cast<int>(alignment()), text());
    return;
  }
  // A label of a few known texts (a board cell) keeps each one drawn: during a test it repaints
  // at once on every change, thousands of times a second, and laying out text is the dear part.
  QPixmap& drawn = Drawn[text()];
  if (drawn.isNull()) {
    const qreal ratio = devicePixelRatioF();
    drawn = QPixmap(size() * ratio);
    drawn.setDevicePixelRatio(ratio);
    QPainter onPixmap(&drawn);
    onPixmap.setFont(font());
    onPixmap.setPen(palette().color(QPalette::WindowText));
    onPixmap.fillRect(rect(), palette().window());
    onPixmap.drawText(rect(), static_cast<int>(alignment()), text());
  }
  painter.drawPixmap(0, 0, drawn);
}

void tAutoSizeLabel::changeEvent(QEvent* event) {
  // Drawn texts follow the label's font and colours.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) Drawn.clear();
  QLabel::changeEvent(event);
}

bool tAutoSizeLabel::SetCaption(const QString& text) {
  if (text == this->text()) return false;
  setText(text);
  if (!Reserved) FitWidth();
  return true;
}
