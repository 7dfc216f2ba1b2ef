#include "DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

std::filesystem::path ExecutableFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

bool CanWriteIn(const std::filesystem::path& Folder) {
  return ::faccessat(AT_FDCWD, Folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::filesystem::path ChooseDataFolder(const std::filesystem::path& ExeFolder,
                                       const char* XdgDataHome, const char* Home) {
  if (CanWriteIn(ExeFolder)) return ExeFolder;
  if (XdgDataHome && std::filesystem::path(XdgDataHome).is_absolute())
    return std::filesystem::path(XdgDataHome) / "quillmark";
  std::filesystem::path HomeFolder;
  if (Home && *Home) {
    HomeFolder = Home;
  } else if (const passwd* User = ::getpwuid(::getuid())) {
    HomeFolder = User->pw_dir;
  }
  return HomeFolder / ".local/share/quillmark";
}

std::filesystem::path ChooseDataFolder() {
  return ChooseDataFolder(ExecutableFolder(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void MakeDataFolder(const std::filesystem::path& Folder) {
  std::filesystem::path Made;
  for (const std::filesystem::path& Part : Folder.lexically_normal()) {
    if (Part.empty()) continue;  // after a trailing separator
    Made /= Part;
    if (::mkdir(Made.c_str(), 0700) == 0 || errno == EEXIST) continue;
    throw std::runtime_error("Cannot create folder \"" + Made.string() +
                             "\": " + std::strerror(errno));
  }
  std::error_code Error;
  if (!std::filesystem::is_directory(Folder, Error)) {
    throw std::runtime_error("Cannot create folder \"" + Folder.string() +
                             "\": " + std::strerror(ENOTDIR));
  }
}
