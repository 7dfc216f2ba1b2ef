#include "CommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "DataFolder.h"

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
      // cleanPath drops a trailing slash, so "pics" and "pics/" both end in a single one.
      Settings.SearchPaths.push_back(
          QFile::encodeName(QDir::cleanPath(Info.absoluteFilePath()) + QLatin1Char('/'))
              .toStdString());
    } else {
      // Whatever is not an existing folder lands here, a mistyped name included; nothing checks
      // that the file exists.
      Settings.Files << QDir::cleanPath(Info.absoluteFilePath());
    }
  }
  return Settings;
}

std::optional<QString> OptionValue(const QStringList& Arguments, qsizetype& i, const QString& Name,
                                   bool& Missing) {
  const QString& Argument = Arguments[i];
  if (Argument == Name) {
    if (i + 1 == Arguments.size()) {
      Missing = true;
      return QString();
    }
    return Arguments[++i];
  }
  if (Argument.startsWith(Name + QLatin1Char('='))) return Argument.mid(Name.size() + 1);
  return std::nullopt;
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

// Every "Name VALUE" and "Name=VALUE" of Arguments taken out: the values in the order given
// and the other arguments; Missing when the last argument is Name without its value.
struct TTakenOption {
  QStringList Values;
  QStringList Rest;
  bool Missing = false;
};

TTakenOption TakeOption(const QStringList& Arguments, const QString& Name) {
  TTakenOption Taken;
  for (qsizetype i = 0; i < Arguments.size(); ++i) {
    const std::optional<QString> Value = OptionValue(Arguments, i, Name, Taken.Missing);
    if (!Value)
      Taken.Rest << Arguments[i];
    else if (!Taken.Missing)
      Taken.Values << *Value;
  }
  return Taken;
}

// The arguments with "Option DIR" or "Option=DIR" taken out; see TakeDataDirOption.
TDataDirOption TakeFolderOption(const QStringList& Arguments, const QString& kOption) {
  TDataDirOption Option;
  const TTakenOption Taken = TakeOption(Arguments, kOption);
  Option.Rest = Taken.Rest;
  if (Taken.Missing) {
    Option.Error = kOption + QStringLiteral(" needs a folder");
    return Option;
  }
  if (!Taken.Values.isEmpty()) Option.DataDir = Taken.Values.last();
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
  const TTakenOption Taken = TakeOption(Arguments, kOption);
  Option.Rest = Taken.Rest;
  // A value can be missing only after the last one, so the rules given are checked first.
  for (const QString& Value : Taken.Values) {
    const std::optional<TInkRule> Rule = ParseInkRule(Value.toStdString());
    if (!Rule) {
      Option.Error = QStringLiteral(
                         "--ink: \"%1\" is no rule; use not-white, darker:N (N from 0 to %2) "
                         "or auto")
                         .arg(Value)
                         .arg(kMaxDarkerThan);
      return Option;
    }
    Option.Rule = *Rule;
  }
  if (Taken.Missing)
    Option.Error = QStringLiteral("--ink needs a rule: not-white, darker:N or auto");
  return Option;
}

QString QuillmarkHelp(const QString& DataFolder) {
  return QStringLiteral(
             "Usage: quillmark [--data-dir DIR] [--labels-dir DIR] [--ink RULE] [--help]\n"
             "                 [--version] [PICTURE | FOLDER]...\n"
             "       quillmark --export-samples OUT [--size N] [--ink RULE] [--labels-dir DIR]\n"
             "                 PICTURE | FOLDER...\n"
             "  PICTURE, FOLDER  list these pictures, and the GIF pictures in these folders and\n"
             "                   their sub-folders, instead of searching ~/TANWICK/NEURAL,\n"
             "                   ~/TEMP and ~/VELMORA PROJECT\n"
             "  --data-dir DIR   load NEURAL.DAT from DIR and save NEURAL.DAT, NEURAL.TXT and\n"
             "                   ROWCOL.TXT there; DIR must be a folder this user can write\n"
             "  --labels-dir DIR write each picture's box file of labels into DIR, named after\n"
             "                   the picture, instead of beside it; DIR as for --data-dir\n"
             "  --ink RULE       what counts as ink: not-white (the default), darker:N (N from 0\n"
             "                   to 254) or auto (a threshold chosen from the picture's greys)\n"
             "  --export-samples OUT  without a window, write the labels of the pictures'\n"
             "                   box files as a sample set into the new folder OUT: images/,\n"
             "                   labels.csv and IDX files of N x N squares (--size, 28 unless\n"
             "                   given), ink by --ink, box files from --labels-dir DIR when\n"
             "                   given\n"
             "  --help           print this help and exit\n"
             "  --version        print the program's name and version and exit\n"
             "Without --data-dir the data files lie in the executable's folder when its user\n"
             "can write there, else in $XDG_DATA_HOME/quillmark (~/.local/share/quillmark),\n"
             "made by the first Save.\n"
             "Data folder: %1\n")
      .arg(DataFolder);
}

TDataFolderInUse DataFolderInUse(const TDataDirOption& Option) {
  TDataFolderInUse InUse;
  if (Option.DataDir) {
    InUse.Folder = QFileInfo(*Option.DataDir).absoluteFilePath();
  } else {
    const std::filesystem::path Executable = ExecutableFolder();
    const std::filesystem::path Chosen = ChooseDataFolder();
    InUse.Folder = QFile::decodeName(QByteArray::fromStdString(Chosen.string()));
    InUse.MadeOnSave = Chosen != Executable;
  }
  if (!InUse.Folder.endsWith(QLatin1Char('/'))) InUse.Folder += QLatin1Char('/');
  return InUse;
}

TFormSettings StartSettings(const TDataDirOption& Option, TDialogs* Dialogs) {
  const TDataFolderInUse DataFolder = DataFolderInUse(Option);
  const TDataDirOption Labels = TakeLabelsDirOption(Option.Rest);
  const TInkOption Ink = TakeInkOption(Labels.Rest);
  TFormSettings Settings = SettingsFromArguments(Ink.Rest, DataFolder.Folder, Dialogs);
  if (Labels.DataDir) Settings.LabelsDir = QFileInfo(*Labels.DataDir).absoluteFilePath();
  Settings.Ink = Ink.Rule;
  Settings.MakeAppDirOnSave = DataFolder.MadeOnSave;
  return Settings;
}
