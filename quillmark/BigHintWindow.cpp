#include "BigHintWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QToolTip>

namespace {

constexpr int kHidePauseMs = 10000;

// Answers tool-tip events with the hint window and hides it when the user acts.
class THintFilter : public QObject {
 public:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::ToolTip:
        if (auto* Widget = qobject_cast<QWidget*>(Watched)) {
          // Like the platform, a control without a hint shows its parent's.
          QWidget* Owner = Widget;
          while (Owner && Owner->toolTip().isEmpty() && !Owner->isWindow())
            Owner = Owner->parentWidget();
          const QString Hint = Owner ? Owner->toolTip() : QString();
          if (Hint.isEmpty()) {
            FWindow.hide();
          } else {
            const auto* Help = static_cast<QHelpEvent*>(Event);
            FWindow.ActivateHint(Help->globalPos() + QPoint(0, 20), Hint);
          }
          return true;
        }
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
      case QEvent::Wheel:
      case QEvent::WindowDeactivate:
      case QEvent::Hide:
        if (Watched != &FWindow && FWindow.isVisible()) FWindow.hide();
        break;
      default:
        break;
    }
    return false;
  }
  TBigHintWindow& Window() { return FWindow; }

 private:
  TBigHintWindow FWindow;
};

// The filter Install put in place; gone with the application.
QPointer<THintFilter> InstalledFilter;

}  // namespace

TBigHintWindow::TBigHintWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
  FHideTimer.setSingleShot(true);
  QObject::connect(&FHideTimer, &QTimer::timeout, this, &QWidget::hide);
}

int TBigHintWindow::TextFlags() const {
  // No Qt::TextShowMnemonic: "&" stays an ordinary character.
  return Qt::TextWordWrap | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

QRect TBigHintWindow::CalcHintRect(int MaxWidth, const QString& Hint) const {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  return CalcHintRect(MaxWidth, Hint, Screen ? Screen->geometry().width() : 1024);
}

QRect TBigHintWindow::CalcHintRect(int, const QString& Hint, int ScreenWidth) const {
  // Measured aligned left in either reading order, so the width is that of the longest line
  // rather than the whole limit that right alignment would reach to.
  const QRect Text = fontMetrics().boundingRect(QRect(0, 0, ScreenWidth / 4, 0),
                                                Qt::TextWordWrap | Qt::AlignLeft, Hint);
  return QRect(QPoint(0, 0), Text.size() + QSize(6, 2));
}

void TBigHintWindow::ActivateHint(QPoint At, const QString& Hint) {
  FHint = Hint;
  QRect Rect = CalcHintRect(0, Hint).translated(At);
  if (const QScreen* Screen = QGuiApplication::screenAt(At)) {
    const QRect Avail = Screen->availableGeometry();
    if (Rect.right() > Avail.right()) Rect.moveRight(Avail.right());
    if (Rect.bottom() > Avail.bottom()) Rect.moveBottom(At.y() - 24);
    if (Rect.left() < Avail.left()) Rect.moveLeft(Avail.left());
    if (Rect.top() < Avail.top()) Rect.moveTop(Avail.top());
  }
  setGeometry(Rect);
  show();
  update();
  FHideTimer.start(kHidePauseMs);
}

void TBigHintWindow::Install() {
  if (InstalledFilter) return;
  InstalledFilter = new THintFilter;
  qApp->installEventFilter(InstalledFilter);
  // Gone while the application can still tear a widget down.
  qAddPostRoutine([] { delete InstalledFilter.data(); });
}

TBigHintWindow* TBigHintWindow::Instance() {
  return InstalledFilter ? &InstalledFilter->Window() : nullptr;
}

void TBigHintWindow::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.fillRect(rect(), palette().brush(QPalette::ToolTipBase));
  Painter.setPen(palette().color(QPalette::ToolTipText));
  Painter.drawRect(rect().adjusted(0, 0, -1, -1));
  // The text keeps the line breaks that CalcHintRect measured at the quarter-screen width;
  // right to left, its lines end 3 pixels inside the window's right edge.
  const QScreen* Screen = QGuiApplication::primaryScreen();
  const int Limit = (Screen ? Screen->geometry().width() : 1024) / 4;
  const int Left = layoutDirection() == Qt::RightToLeft ? width() - 3 - Limit : 3;
  Painter.drawText(QRect(Left, 1, Limit, height()), TextFlags(), FHint);
}
