#pragma once
// Every box the form shows, and its beep, goes through TDialogs, so tests can answer them from a
// script.

#include <QString>
#include <QStringList>

class QWidget;

enum class TBoxIcon { Error, Warning };
enum class TBoxButtons { Ok, CancelIgnore, YesNoCancel, YesNo };
// Closing a box without pressing a button answers Cancel.
enum class TBoxAnswer { Ok, Cancel, Ignore, Yes, No };

// The design-time settings of the file-open dialog.
struct TOpenDialogSettings {
  QString InitialDir;
  QStringList Filter;  // "description (patterns)" entries, the first one preselected
  QString DefaultExt;  // empty: none
  bool AllowMultiSelect = true;
  bool HideReadOnly = true;
  bool EnableSizing = true;
};

class TDialogs {
 public:
  virtual ~TDialogs() = default;
  // A modal message box; returns the pressed button. Default, one of Buttons, is the button
  // that Enter presses.
  virtual TBoxAnswer Ask(QWidget* Parent, TBoxIcon Icon, TBoxButtons Buttons, TBoxAnswer Default,
                         const QString& Text) = 0;
  // The file-open dialog: the chosen files' full paths, or none when cancelled.
  virtual QStringList ChooseFiles(QWidget* Parent, const TOpenDialogSettings& Settings) = 0;
  // The standard error box for an error that ended a handler.
  virtual void ShowError(QWidget* Parent, const QString& Message) = 0;
  // A folder to write into, chosen or made in a folder dialog; none when cancelled.
  virtual std::optional<QString> ChooseFolder(QWidget* Parent, const QString& Title) = 0;
  // The system's beep, for input refused without a box.
  virtual void Beep();
};

// The real boxes, built from Qt's standard dialogs.
class TQtDialogs : public TDialogs {
 public:
  TBoxAnswer Ask(QWidget* Parent, TBoxIcon Icon, TBoxButtons Buttons, TBoxAnswer Default,
                 const QString& Text) override;
  QStringList ChooseFiles(QWidget* Parent, const TOpenDialogSettings& Settings) override;
  void ShowError(QWidget* Parent, const QString& Message) override;
  std::optional<QString> ChooseFolder(QWidget* Parent, const QString& Title) override;
};
