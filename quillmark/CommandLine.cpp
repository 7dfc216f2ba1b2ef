#include "CommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

std::vector<std::string> DefaultSearchPaths() {
  const QString Home = QDir::homePath();
  std::vector<std::string> Paths;
  for (const char* Folder : {"/TANWICK/NEURAL/", "/TEMP/", "/VELMORA PROJECT/"})
    Paths.push_back(QFile::encodeName(Home + QString::fromLatin1(Folder)).toStdString());
  return Paths;
}

TFormSettings SettingsFromArguments(const QStringList& Arguments, const QString& AppDir,
                                    TDialogs* Dialogs) {
  TFormSettings Settings;
  Settings.AppDir = AppDir;
  Settings.Dialogs = Dialogs;
  if (Arguments.isEmpty()) {
    Settings.SearchPaths = DefaultSearchPaths();
    return Settings;
  }
  for (const QString& Argument : Arguments) {
    const QFileInfo Info(Argument);
    if (Info.isDir()) {
      Settings.SearchPaths.push_back(
          QFile::encodeName(QDir::cleanPath(Info.absoluteFilePath()) + QLatin1Char('/'))
              .toStdString());
    } else {
      Settings.Files << QDir::cleanPath(Info.absoluteFilePath());
    }
  }
  return Settings;
}

namespace {

// Empty when files can be created and replaced in Folder by this user; else why not, for
// Option.
QString FolderError(const QString& Option, const QString& Folder) {
  const QByteArray Path = QFile::encodeName(Folder);
  const QString Quoted = QLatin1Char('"') + Folder + QLatin1Char('"');
  if (!QFileInfo(Folder).isDir())
    return QStringLiteral("%1: %2 is not a folder").arg(Option, Quoted);
  if (::faccessat(AT_FDCWD, Path.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
    return QStringLiteral("%1: cannot write in %2")
        .arg(Option, Quoted + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
  }
  return {};
}

// The arguments with "Option DIR" or "Option=DIR" taken out; see TakeDataDirOption.
TDataDirOption TakeFolderOption(const QStringList& Arguments, const QString& kOption) {
  TDataDirOption Option;
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    const QString& Argument = Arguments[i];
    if (Argument == kOption) {
      if (i + 1 == Arguments.size()) {
        Option.Error = kOption + QStringLiteral(" needs a folder");
        return Option;
      }
      Option.DataDir = Arguments[++i];
    } else if (Argument.startsWith(kOption + QLatin1Char('='))) {
      Option.DataDir = Argument.mid(kOption.size() + 1);
    } else {
      Option.Rest << Argument;
    }
  }
  if (Option.DataDir) {
    if (Option.DataDir->isEmpty())
      Option.Error = kOption + QStringLiteral(" needs a folder");
    else
      Option.Error = FolderError(kOption, *Option.DataDir);
  }
  return Option;
}

}  // namespace

TDataDirOption TakeDataDirOption(const QStringList& Arguments) {
  return TakeFolderOption(Arguments, QStringLiteral("--data-dir"));
}

TDataDirOption TakeLabelsDirOption(const QStringList& Arguments) {
  return TakeFolderOption(Arguments, QStringLiteral("--labels-dir"));
}

TInkOption TakeInkOption(const QStringList& Arguments) {
  static const QString kOption = QStringLiteral("--ink");
  TInkOption Option;
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    const QString& Argument = Arguments[i];
    std::optional<QString> Value;
    if (Argument == kOption) {
      if (i + 1 == Arguments.size()) {
        Option.Error = QStringLiteral("--ink needs a rule: not-white, darker:N or auto");
        return Option;
      }
      Value = Arguments[++i];
    } else if (Argument.startsWith(kOption + QLatin1Char('='))) {
      Value = Argument.mid(kOption.size() + 1);
    } else {
      Option.Rest << Argument;
      continue;
    }
    const std::optional<TInkRule> Rule = ParseInkRule(Value->toStdString());
    if (!Rule) {
      Option.Error = QStringLiteral(
                         "--ink: \"%1\" is no rule; use not-white, darker:N (N from 0 to %2) "
                         "or auto")
                         .arg(*Value)
                         .arg(kMaxDarkerThan);
      return Option;
    }
    Option.Rule = *Rule;
  }
  return Option;
}
