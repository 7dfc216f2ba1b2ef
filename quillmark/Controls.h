#pragma once
// The window's small control classes: each adds one behaviour to a Qt control.

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QValidator>
#include <functional>

// Accepts only text whose characters all have a byte in the character table's code page.
// Text with any other character is emptied and tells OnRefused the first such character, so a
// refused key or paste leaves an empty box rather than the character it held before.
class TCp1252Validator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& Input, int& Pos) const override;
  std::function<void(const QString& Character)> OnRefused;
};

// The character box selects its whole text whenever it gets the focus, so the next key typed
// replaces the character. Enter and Ctrl + Enter (main or keypad) are taken here and go no
// further, so no button of the window sees them as well; so are Ctrl + Right and Ctrl + Left,
// which have no words to move through in one character, and Ctrl + Z and Ctrl + Shift + Z,
// which undo and redo the steps of the window's history instead of the box's own typing.
class TCharEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> OnEnter;
  std::function<void()> OnCtrlEnter;
  std::function<void(bool Forward)> OnCtrlArrow;  // Right is forward
  std::function<void(bool Redo)> OnUndoKey;

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
};

// The line of Ctrl + T: Enter (main or keypad) and Escape end it and go no further.
class TTranscriptEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> OnEnter;
  std::function<void()> OnEscape;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
};

// A size box: text that is not a number (empty, or a lone sign) becomes 0 when the box takes
// it, as when the focus leaves the box, instead of going back to the previous value.
class TSizeBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  void fixup(QString& Input) const override;
};

// Whether Event is Ctrl + Right or Ctrl + Left and nothing else held (keypad arrows included);
// Forward tells which.
bool IsCtrlArrow(const QKeyEvent* Event, bool& Forward);

// Whether Event is Ctrl + Z (undo) or Ctrl + Shift + Z (redo) and nothing else held.
bool IsUndoKey(const QKeyEvent* Event, bool& Redo);

// The size that a box holds; text that is not a number counts as 0.
int SizeOf(const QSpinBox* Box);

// A group box whose frame's top line runs through the middle of its title, so that controls
// 16 pixels down lie below both; the style would draw the line below the title.
class TGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

// An image-list entry ordered alphabetically regardless of letter case; entries that differ
// only in case keep a fixed order between them.
class TListEntry : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& Other) const override;
};

// The image list, telling whether a mouse button is down over it and when one is released.
class TListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;
  bool ButtonDown() const { return FButtonDown; }
  std::function<void()> OnMouseUp;  // after the list's own handling

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  bool FButtonDown = false;
};
