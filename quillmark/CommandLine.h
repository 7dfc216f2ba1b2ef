#pragma once

#include <QStringList>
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
