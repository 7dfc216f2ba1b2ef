#include "ScriptedDialogs.h"

#include <cstdio>

TBoxAnswer TScriptedDialogs::Ask(QWidget*, TBoxIcon Icon, TBoxButtons Buttons, TBoxAnswer Default,
                                 const QString& Text) {
  if (Echo) std::fprintf(stderr, "box: %s\n", qPrintable(Text));
  // Default is only recorded here; it does not influence the answer.
  Boxes.push_back({Icon, Buttons, Text, Default});
  if (Answers.empty()) {
    if (Otherwise) return *Otherwise;
    return Buttons == TBoxButtons::Ok ? TBoxAnswer::Ok : TBoxAnswer::Cancel;
  }
  const TBoxAnswer Answer = Answers.front();
  Answers.pop_front();
  return Answer;
}

QStringList TScriptedDialogs::ChooseFiles(QWidget*, const TOpenDialogSettings&) {
  // Choice is not used up, so repeated calls return the same files.
  ++FileDialogs;
  return Choice;
}

void TScriptedDialogs::ShowError(QWidget*, const QString& Message) {
  if (Echo) std::fprintf(stderr, "error: %s\n", qPrintable(Message));
  Errors << Message;
}

std::optional<QString> TScriptedDialogs::ChooseFolder(QWidget*, const QString&) {
  if (Folders.empty()) return std::nullopt;
  const std::optional<QString> Folder = Folders.front();
  Folders.pop_front();
  return Folder;
}

void TScriptedDialogs::Beep() {
  ++Beeps;
}
