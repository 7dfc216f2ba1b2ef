#pragma once
// Permissions do not bind the superuser, so a test of what an ordinary user meets runs that part
// in a child that has become the user "nobody", to whom a superuser first gives the folder and
// what lies in it.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

// Run's text, from a child of the ordinary user when the test runs as the superuser, else from
// this process.
inline std::string AsOrdinaryUser(const std::filesystem::path& Folder,
                                  const std::function<std::string()>& Run) {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() != 0) return Run();
  EXPECT_EQ(::lchown(Folder.c_str(), kNobody, kNobody), 0);
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
    EXPECT_EQ(::lchown(Entry.path().c_str(), kNobody, kNobody), 0);
  int Pipe[2];
  if (::pipe(Pipe) != 0) return "no pipe";
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::close(Pipe[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
      ::_exit(3);
    const std::string Text = Run();
    ::_exit(::write(Pipe[1], Text.data(), Text.size()) == static_cast<ssize_t>(Text.size()) ? 0
                                                                                            : 4);
  }
  ::close(Pipe[1]);
  std::string Text;
  char Buffer[256];
  for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
    Text.append(Buffer, static_cast<size_t>(Got));
  ::close(Pipe[0]);
  int Status = 0;
  EXPECT_EQ(::waitpid(Child, &Status, 0), Child);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
  return Text;
}
