#pragma once
// Morvel's real main window grown from a fixed seed, with its console lines kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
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

// Right-clicks the widget and returns the form's menu that opened.
inline QMenu* RightClick(TForm1& form, QWidget* target) {
  const QPoint at = target->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  return form.findChild<QMenu*>(QStringLiteral("ContextMenu"));
}

// The menu's action with this text.
inline void Choose(TForm1& form, const QString& text) {
  QMenu* menu = RightClick(form, &form);
  ASSERT_NE(menu, nullptr);
  for (QAction* action : menu->actions())
    if (action->text() == text) {
      action->trigger();
      menu->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return;
    }
  ADD_FAILURE() << "no " << text.toStdString();
}

// Right-clicks the middle of the curve's chart and chooses the action with this text.
inline void ChooseOnCurve(tLearningCurve& curve, const QString& text) {
  QWidget* target = curve.View()->viewport();
  const QPoint at = target->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  QMenu* menu = curve.findChild<QMenu*>(QStringLiteral("CurveMenu"));
  ASSERT_NE(menu, nullptr);
  QAction* chosen = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == text) chosen = action;
  if (chosen) chosen->trigger();
  menu->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(chosen, nullptr) << text.toStdString();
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
