#pragma once

#include <QStringList>

#include "GenerateRecog.h"

// The window's settings for the program's arguments (without the program name): with none,
// the default search folders; otherwise picture files are listed by their absolute paths and
// folders are searched like the default ones, which are then left out.
TFormSettings SettingsFromArguments(const QStringList& Arguments, const QString& AppDir,
                                    TDialogs* Dialogs);
