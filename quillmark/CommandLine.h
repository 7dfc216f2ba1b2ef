#pragma once

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "GenerateRecog.h"

// The folders searched for pictures when the program is given no arguments: TANWICK/NEURAL,
// TEMP and VELMORA PROJECT under the home folder, in this order, each ending with "/".
std::vector<std::string> DefaultSearchPaths();

// The window's settings for the program's arguments (without the program name): with none,
// the default search folders; otherwise picture files are listed by their absolute paths and
// folders are searched like the default ones, which are then left out.
TFormSettings SettingsFromArguments(const QStringList& Arguments, const QString& AppDir,
                                    TDialogs* Dialogs);

// An option's value, from "Name VALUE" (i then moves on to VALUE) or "Name=VALUE" at
// Arguments[i]; none when the argument is not the option. Missing is set, and the value is
// empty, when the option is the last argument and has no value.
std::optional<QString> OptionValue(const QStringList& Arguments, qsizetype& i, const QString& Name,
                                   bool& Missing);

// The program's arguments with "--data-dir DIR" or "--data-dir=DIR" taken out: DataDir is the
// folder for the data files when given, and Error says why the option cannot be used (no
// folder named, not a folder, or not one this user may write); the last one given counts.
struct TDataDirOption {
  std::optional<QString> DataDir;
  QStringList Rest;
  QString Error;
};
TDataDirOption TakeDataDirOption(const QStringList& Arguments);

// The same for "--labels-dir DIR": the folder that box files go to instead of beside their
// pictures.
TDataDirOption TakeLabelsDirOption(const QStringList& Arguments);

// The arguments with "--ink RULE" or "--ink=RULE" taken out: RULE is "not-white", "darker:N"
// (N from 0 to 254) or "auto" (see InkRule.h); the last one given counts. Error says why a
// rule cannot be read.
struct TInkOption {
  TInkRule Rule;
  QStringList Rest;
  QString Error;
};
TInkOption TakeInkOption(const QStringList& Arguments);

// The text of --help, each line ending in a line break; DataFolder is the data files' folder
// in use, as the window's Save hint shows it.
QString QuillmarkHelp(const QString& DataFolder);

// The data files' folder for these arguments, ending with "/": the one --data-dir names (made
// absolute), or the one ChooseDataFolder gives, which is made by the first Save when it is the
// data home.
struct TDataFolderInUse {
  QString Folder;
  bool MadeOnSave = false;
};
TDataFolderInUse DataFolderInUse(const TDataDirOption& Option);

// The window's settings as the program starts it: the data folder in use, the labels folder of
// --labels-dir, the ink rule of --ink and the pictures of the rest of the arguments
// (SettingsFromArguments).
TFormSettings StartSettings(const TDataDirOption& Option, TDialogs* Dialogs);
