// The data folder named on the command line: how the option is read and refused, and that the
// window keeps its files there.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QLabel>
#include <QSpinBox>

#include "CommandLine.h"
#include "WindowFixture.h"

namespace {

// The option's error for Arguments as the ordinary user "nobody" when run by the superuser,
// whom permissions do not bind.
QString ErrorAsOrdinaryUser(const QStringList& Arguments) {
  // Permission checks bind this process already, so the option is read right here and no child is
  // needed.
  if (::geteuid() != 0) return TakeDataDirOption(Arguments).Error;
  int Pipe[2];
  if (::pipe(Pipe) != 0) return QStringLiteral("no pipe");
  // Giving up the superuser's identity cannot be taken back, so only a forked child does it; the
  // test process keeps its rights and gets the error text through the pipe.
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::close(Pipe[0]);
    constexpr uid_t kNobody = 65534;
    // The order matters: once setuid has succeeded the process may no longer change its groups, so
    // the supplementary groups and the group id go first. Exit code 3 marks a failure here.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      ::_exit(3);
    // The child leaves through _exit, so it neither returns into the test nor runs the parent's
    // cleanup a second time. Code 4 means the text was not written whole.
    const QByteArray Text = TakeDataDirOption(Arguments).Error.toUtf8();
    ::_exit(::write(Pipe[1], Text.constData(), Text.size()) == Text.size() ? 0 : 4);
  }
  ::close(Pipe[1]);
  QByteArray Text;
  char Buffer[256];
  // Reading ends when the last write end closes, which is why the parent has closed its own.
  // Draining the pipe before waitpid also keeps a child with a long message from blocking on a
  // full pipe.
  for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Text.append(Buffer, Got);
  ::close(Pipe[0]);
  int Status = 0;
  EXPECT_EQ(::waitpid(Child, &Status, 0), Child);
  // An empty text alone could also mean that the child failed early, so its exit code has to be 0
  // as well.
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  return QString::fromUtf8(Text);
}

}  // namespace

TEST(DataFolderOption, TakesTheFolderOutOfTheArgumentsOrSaysWhyNot) {
  QTemporaryDir Data;
  const QString Dir = Data.path();
  const QString File = Data.filePath(QStringLiteral("a.gif"));
  QFile(File).open(QIODevice::WriteOnly);
  const QString Missing = Data.filePath(QStringLiteral("missing"));
  struct TCase {
    const char* Name;
    QStringList Arguments;
    // No value at all is nullopt, while "--data-dir=" gives an empty string; both are refused with
    // the same message.
    std::optional<QString> DataDir;
    QStringList Rest;
    QString Error;  // its beginning
  };
  // In "the last counts" the first folder does not exist, yet no error is expected: only the
  // folder that wins is checked.
  const TCase Cases[] = {
      {"none", {QStringLiteral("a.gif")}, std::nullopt, {QStringLiteral("a.gif")}, {}},
      {"separate value",
       {QStringLiteral("a.gif"), QStringLiteral("--data-dir"), Dir, File},
       Dir,
       {QStringLiteral("a.gif"), File},
       {}},
      {"joined value", {QStringLiteral("--data-dir=") + Dir}, Dir, {}, {}},
      {"the last counts",
       {QStringLiteral("--data-dir=") + Missing, QStringLiteral("--data-dir"), Dir},
       Dir,
       {},
       {}},
      // Refused: nothing names the folder.
      {"missing value",
       {QStringLiteral("--data-dir")},
       std::nullopt,
       {},
       QStringLiteral("--data-dir needs a folder")},
      {"empty value",
       {QStringLiteral("--data-dir=")},
       QString(),
       {},
       QStringLiteral("--data-dir needs a folder")},
      // Refused: the files could not be written there.
      {"nonexistent folder",
       {QStringLiteral("--data-dir"), Missing},
       Missing,
       {},
       QStringLiteral("--data-dir: \"%1\" is not a folder").arg(Missing)},
      {"a file",
       {QStringLiteral("--data-dir=") + File},
       File,
       {},
       QStringLiteral("--data-dir: \"%1\" is not a folder").arg(File)},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TDataDirOption Option = TakeDataDirOption(Case.Arguments);
    EXPECT_EQ(Option.DataDir, Case.DataDir);
    EXPECT_EQ(Option.Rest, Case.Rest);
    EXPECT_EQ(Option.Error, Case.Error);
  }
}

TEST(DataFolderOption, RefusesAFolderTheUserMayNotWrite) {
  QTemporaryDir Data;
  const QString Dir = Data.path();
  // Mode 0555 still lets everyone enter and list the folder, so writing is the one thing refused.
  ASSERT_EQ(::chmod(QFile::encodeName(Dir).constData(), 0555), 0);
  EXPECT_TRUE(ErrorAsOrdinaryUser({QStringLiteral("--data-dir"), Dir})
                  .startsWith(QStringLiteral("--data-dir: cannot write in \"%1\": ").arg(Dir)));
  // QTemporaryDir makes the folder for its owner alone; 0777 opens it to "nobody" too, so the same
  // call must now give no error.
  ASSERT_EQ(::chmod(QFile::encodeName(Dir).constData(), 0777), 0);
  EXPECT_EQ(ErrorAsOrdinaryUser({QStringLiteral("--data-dir"), Dir}), QString());
}

// The window started as the command line sets it up saves into the data folder and finds its
// store there at the next start; the executable's folder stays untouched.
TEST_F(MainWindow, SavesIntoTheDataFolderAndLoadsFromIt) {
  QTemporaryDir Data;
  const TDataDirOption Option = TakeDataDirOption({QStringLiteral("--data-dir"), Data.path()});
  ASSERT_EQ(Option.Error, QString());
  // Both starts share this path from arguments to window, so the second differs from the first
  // only in what the data folder holds.
  auto StartWithOption = [&] {
    TFormSettings Settings = SettingsFromArguments(Option.Rest, *Option.DataDir, &Dialogs);
    Settings.SearchPaths.clear();
    Form = std::make_unique<TForm1>(Settings);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  };
  StartWithOption();
  EXPECT_EQ(Form->AppDir(), Data.path() + QLatin1Char('/'));
  Pick(Write(QStringLiteral("l.png"), PictureOf({"#..", "#..", "###"})));
  Drag({0, 0}, {2, 2});
  Generate(QStringLiteral("L"));
  QTest::mouseClick(Form->ButtonSave, Qt::LeftButton);
  ASSERT_TRUE(Dialogs.Errors.isEmpty()) << Dialogs.Errors.join(QLatin1Char('\n')).toStdString();
  for (const char* Name : {"NEURAL.DAT", "NEURAL.TXT", "ROWCOL.TXT"}) {
    EXPECT_TRUE(QFile::exists(Data.filePath(QString::fromLatin1(Name)))) << Name;
    // The same names looked up through the fixture must be absent, so a save that wrote to both
    // folders would fail here.
    EXPECT_EQ(Bytes(Name), QByteArray("(missing)")) << Name;
  }

  // The first window is destroyed before the next is built; assigning over it would construct the
  // new one while the old still lived. The one character "L" must then come from the files.
  Form.reset();
  StartWithOption();
  EXPECT_EQ(Form->Characters().CharCount(), 1);
  EXPECT_EQ(Form->Panels[0]->text(), QStringLiteral("L"));
}
