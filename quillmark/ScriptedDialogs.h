#pragma once
// The boxes and dialogs of the main window answered without showing any: for whatever drives
// the window itself, the screenshots, the benchmarks and the window tests.

#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "Dialogs.h"

class TScriptedDialogs : public TDialogs {
 public:
  struct TBox {
    TBoxIcon Icon;
    TBoxButtons Buttons;
    QString Text;
    TBoxAnswer Default;
  };

  TBoxAnswer Ask(QWidget* Parent, TBoxIcon Icon, TBoxButtons Buttons, TBoxAnswer Default,
                 const QString& Text) override;
  QStringList ChooseFiles(QWidget* Parent, const TOpenDialogSettings& Settings) override;
  void ShowError(QWidget* Parent, const QString& Message) override;
  std::optional<QString> ChooseFolder(QWidget* Parent, const QString& Title) override;
  void Beep() override;

  // The answers to the boxes in turn; once they run out, Otherwise, or else Cancel (OK for a
  // box whose only button is OK).
  std::deque<TBoxAnswer> Answers;
  std::optional<TBoxAnswer> Otherwise;
  QStringList Choice;                          // what the file dialog returns; empty is Cancel
  std::deque<std::optional<QString>> Folders;  // what the folder dialogs return; none is Cancel
  bool Echo = false;                           // every box and error also on standard error

  // What the window showed.
  std::vector<TBox> Boxes;
  QStringList Errors;
  int FileDialogs = 0;
  int Beeps = 0;
};
