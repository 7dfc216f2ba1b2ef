#pragma once
// Morvel's real main window grown from a fixed seed, with its console lines kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <sstream>

#include "LearningCurve.h"
#include "Unit1.h"

inline constexpr std::uint32_t kSeed = 4242;

// Cycles run by hand, one OnIdle each; each leaves Done false.
inline void RunCycles(TForm1& form, std::int64_t untilCycle) {
  bool done = true;
  while (form.Trainer()->Cycle() < untilCycle) {
    form.OnIdle(done);
    ASSERT_FALSE(done);
  }
}

// Right-clicks the middle of the widget on screen. The click goes to the widget's window, as the
// window system's does, so that the window turns it into a context-menu request.
inline void RightClickOnScreen(QWidget* target) {
  QWidget* window = target->window();
  QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                    target->mapTo(window, target->rect().center()));
}

// Right-clicks the middle of the widget, as a user does, and returns the form's menu that opened.
inline QMenu* RightClick(TForm1& form, QWidget* target) {
  RightClickOnScreen(target);
  return form.findChild<QMenu*>(QStringLiteral("ContextMenu"));
}

// Clicks the open menu's entry with this text, as a user does; the menu is gone afterwards.
inline void ClickEntry(QMenu* menu, const QString& text) {
  ASSERT_NE(menu, nullptr);
  QPointer<QMenu> open = menu;
  QAction* chosen = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == text) chosen = action;
  // The entry's action may run a dialog of its own before the click returns.
  if (chosen) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
  if (open) open->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(chosen, nullptr) << "no " << text.toStdString();
}

// Right-clicks the form and clicks the entry with this text in its menu.
inline void Choose(TForm1& form, const QString& text) {
  ClickEntry(RightClick(form, &form), text);
}

// Right-clicks the middle of the curve's chart and clicks the entry with this text.
inline void ChooseOnCurve(tLearningCurve& curve, const QString& text) {
  RightClickOnScreen(curve.View()->viewport());
  ClickEntry(curve.findChild<QMenu*>(QStringLiteral("CurveMenu")), text);
}

// Answers the next file dialog as a user does: the name typed into its focused file-name box in
// the given folder, then Enter. A dialog that is still open a few seconds later is cancelled, so
// that a name it refused fails the test instead of waiting for ever.
inline void AnswerFileDialog(const QString& folder, const QString& name, int triesLeft = 500) {
  QTimer::singleShot(10, [=] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (triesLeft > 0) AnswerFileDialog(folder, name, triesLeft - 1);
      return;
    }
    dialog->setDirectory(folder);
    QWidget* box = dialog->focusWidget();
    QTest::keyClicks(box, name);
    QTest::keyClick(box, Qt::Key_Return);
    QTimer::singleShot(3000, [open = QPointer<QFileDialog>(dialog)] {
      if (open && open->isVisible()) open->reject();
    });
  });
}

class tMorvelWindowTest : public ::testing::Test {
 protected:
  // A new form (a TForm1 or a form derived from it) in place of the last one, with a fresh
  // console. Its idle cycles are started, as in the program.
  template <typename FormType = TForm1>
  FormType& Open() {
    Form.reset();
    Console.str("");
    auto form = std::make_unique<FormType>(kSeed, Console);
    FormType& opened = *form;
    Form = std::move(form);
    return opened;
  }

  // Shows the form with its idle cycles stopped, so that the test runs them; whether the window
  // came on screen.
  bool ShowStopped() {
    Form->StopIdle();
    Form->show();
    return QTest::qWaitForWindowExposed(Form.get());
  }

  // Runs the event loop until the last window closes, or at most guardMs, after which it ends
  // with status 1 so that a close that never came shows as a failure.
  static int RunEventLoop(int guardMs) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(guardMs);
    return QApplication::exec();
  }

  std::ostringstream Console;  // declared first, so that it outlives the form
  std::unique_ptr<TForm1> Form;
};
