#include "Controls.h"

#include <qdrawutil.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "Cp1252.h"

// The result is Acceptable even for refused text, because Input has been emptied by then; Invalid
// would make the line edit restore its old text. Refused is copied out before the clearing, and a
// character made of a surrogate pair is reported whole instead of as half of one.
QValidator::State TCp1252Validator::validate(QString& Input, int& Pos) const {
  for (qsizetype I = 0; I < Input.size(); ++I) {
    if (Cp1252Byte(Input[I])) continue;
    const bool Pair = Input[I].isHighSurrogate() && I + 1 < Input.size();
    const QString Refused = Input.mid(I, Pair ? 2 : 1);
    Input.clear();
    Pos = 0;
    if (OnRefused) OnRefused(Refused);
    break;
  }
  return Acceptable;
}

void TCharEdit::focusInEvent(QFocusEvent* Event) {
  QLineEdit::focusInEvent(Event);
  selectAll();
}

bool IsCtrlArrow(const QKeyEvent* Event, bool& Forward) {
  if ((Event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
  if (Event->key() != Qt::Key_Right && Event->key() != Qt::Key_Left) return false;
  Forward = Event->key() == Qt::Key_Right;
  return true;
}

bool IsUndoKey(const QKeyEvent* Event, bool& Redo) {
  if (Event->key() != Qt::Key_Z) return false;
  const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
  if (Mods != Qt::ControlModifier && Mods != (Qt::ControlModifier | Qt::ShiftModifier))
    return false;
  Redo = Mods.testFlag(Qt::ShiftModifier);
  return true;
}

void TCharEdit::keyPressEvent(QKeyEvent* Event) {
  bool Forward = false;
  if (IsCtrlArrow(Event, Forward) && OnCtrlArrow) {
    Event->accept();
    OnCtrlArrow(Forward);
    return;
  }
  bool Redo = false;
  if (IsUndoKey(Event, Redo) && OnUndoKey) {
    Event->accept();
    OnUndoKey(Redo);
    return;
  }
  const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
  if (!Enter || (Mods != Qt::NoModifier && Mods != Qt::ControlModifier)) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  // Accepted before the repeat test, so repeats of a held Enter are swallowed too and do not reach
  // the parent widget.
  Event->accept();
  // A held key generates once, as a held button clicks once.
  if (Event->isAutoRepeat()) return;
  const std::function<void()>& Handler = Mods == Qt::NoModifier ? OnEnter : OnCtrlEnter;
  if (Handler) Handler();
}

void TTranscriptEdit::keyPressEvent(QKeyEvent* Event) {
  const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  const bool Escape = Event->key() == Qt::Key_Escape;
  if ((!Enter && !Escape) || (Event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return QLineEdit::keyPressEvent(Event);
  Event->accept();
  if (Event->isAutoRepeat()) return;
  const std::function<void()>& Handler = Enter ? OnEnter : OnEscape;
  if (Handler) Handler();
}

void TSizeBox::fixup(QString& Input) const {
  QSpinBox::fixup(Input);
  bool Number = false;
  // "" and "-" fail to parse and become 0, while "12" is left as it is.
  locale().toInt(Input, &Number);
  if (!Number) Input = locale().toString(0);
}

int SizeOf(const QSpinBox* Box) {
  // value() keeps the last valid number while the text is unfinished: a box holding 12 and then
  // emptied could still report 12.
  return Box->hasAcceptableInput() ? Box->value() : 0;
}

void TGroupBox::paintEvent(QPaintEvent*) {
  const QFontMetrics Metrics = fontMetrics();
  const QRect Title(6, 0, Metrics.horizontalAdvance(title()) + 4, Metrics.height());
  QPainter P(this);
  // The title's rectangle is cut out of the clip so the frame line does not run through the text.
  // With a title 16 pixels high the line is at y = 7.
  P.setClipRegion(QRegion(rect()) - Title);
  // An etched frame: a sunken line beside a raised one.
  qDrawShadeRect(&P, rect().adjusted(0, Title.center().y(), 0, 0), palette(), true, 1, 0);
  P.setClipping(false);
  style()->drawItemText(&P, Title, Qt::AlignCenter, palette(), isEnabled(), title(),
                        QPalette::WindowText);
}

bool TListEntry::operator<(const QListWidgetItem& Other) const {
  const int Order = QString::compare(text(), Other.text(), Qt::CaseInsensitive);
  // "a.png" and "A.png" tie in the first comparison; the case-sensitive one settles it, so neither
  // counts as equal to the other.
  return Order != 0 ? Order < 0 : QString::compare(text(), Other.text(), Qt::CaseSensitive) < 0;
}

void TListBox::mousePressEvent(QMouseEvent* Event) {
  // Set before the base class handles the press, so that selection signals sent from there already
  // see the button as down.
  FButtonDown = true;
  QListWidget::mousePressEvent(Event);
}

void TListBox::mouseReleaseEvent(QMouseEvent* Event) {
  QListWidget::mouseReleaseEvent(Event);
  // buttons() leaves out the button just released, so the flag stays set while another is held. It
  // is updated before OnMouseUp runs.
  FButtonDown = Event->buttons() != Qt::NoButton;
  if (OnMouseUp) OnMouseUp();
}
