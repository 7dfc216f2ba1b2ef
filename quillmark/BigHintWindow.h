#pragma once
// The hint window of the whole program: long hints wrap into lines no wider than a quarter
// of the screen. Install() puts it in place of the platform's tool tips for every widget.

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

class TBigHintWindow : public QWidget {
 public:
  TBigHintWindow();

  // The size the window needs for Hint: the text laid out in the window's font with words
  // wrapped at ScreenWidth / 4, "&" shown as itself, plus 6 pixels right and 2 below.
  // MaxWidth is not used; the quarter screen takes its place.
  QRect CalcHintRect(int MaxWidth, const QString& Hint) const;
  QRect CalcHintRect(int MaxWidth, const QString& Hint, int ScreenWidth) const;

  // Shows Hint with its top-left corner near the global point At, kept on the screen.
  void ActivateHint(QPoint At, const QString& Hint);

  // Makes the hint window answer every tool-tip request of the application. Call once, after
  // the application object exists and before the main window is built.
  static void Install();
  static TBigHintWindow* Instance();

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  int TextFlags() const;

  QString FHint;
  QTimer FHideTimer;
};
