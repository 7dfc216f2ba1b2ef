#pragma once
// Where Quillmark keeps NEURAL.DAT, NEURAL.TXT and ROWCOL.TXT when no --data-dir names a folder:
// the executable's folder while its user can write there (a build tree, a folder of one's own),
// else the user's data home, which an installed program in /usr/bin needs. Standard C++ and
// POSIX only.

#include <filesystem>

// The folder of the running executable.
std::filesystem::path ExecutableFolder();

// True when this user may create and replace files in Folder (write and search permission, as
// the effective user).
bool CanWriteIn(const std::filesystem::path& Folder);

// The data files' folder for an executable in ExeFolder: ExeFolder when CanWriteIn it, else
// DataHome/quillmark, where DataHome is the value of XDG_DATA_HOME when that is an absolute
// path and Home/.local/share otherwise (an unset, empty or relative XDG_DATA_HOME counts as
// unset). Home is $HOME, or the user's home folder from the password database when $HOME is
// unset or empty. Null pointers stand for unset variables.
std::filesystem::path ChooseDataFolder(const std::filesystem::path& ExeFolder,
                                       const char* XdgDataHome, const char* Home);
// The same for the running executable and this process's environment.
std::filesystem::path ChooseDataFolder();

// Makes Folder and whichever of its parents are missing, each for its user alone (mode 0700)
// as a data home's folders are; nothing when Folder is there. Throws std::runtime_error naming
// the folder that could not be made and the system's reason.
void MakeDataFolder(const std::filesystem::path& Folder);
