#include "support/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::vector<std::string>& Argv,
                           const std::function<void()>& InChild) {
  // Made before the fork: the child only sets itself up and executes.
  std::vector<std::string> Copy = Argv;
  std::vector<char*> Args;
  for (std::string& A : Copy) Args.push_back(A.data());
  Args.push_back(nullptr);
  Pid_ = ::fork();
  if (Pid_ == 0) {
    if (InChild) InChild();
    ::execvp(Args[0], Args.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (!Started() || Ended_) return;
  ::kill(Pid_, SIGKILL);
  Wait();
}

void ChildProcess::Kill(int Signal) {
  if (Started() && !Ended()) ::kill(Pid_, Signal);
}

bool ChildProcess::Ended() {
  if (!Started() || Ended_) return true;
  Ended_ = ::waitpid(Pid_, &Raw_, WNOHANG) == Pid_;
  return Ended_;
}

void ChildProcess::Wait() {
  while (!Ended_ && Started()) {
    const pid_t Done = ::waitpid(Pid_, &Raw_, 0);
    Ended_ = Done == Pid_ || (Done < 0 && errno != EINTR);
  }
}

bool ChildProcess::Exited() const { return Ended_ && WIFEXITED(Raw_); }

int ChildProcess::Status() const {
  if (!Ended_) return -1;
  return WIFEXITED(Raw_) ? WEXITSTATUS(Raw_) : WTERMSIG(Raw_);
}

int ChildProcess::ShellStatus() const {
  if (!Ended_) return -1;
  return WIFEXITED(Raw_) ? WEXITSTATUS(Raw_) : 128 + WTERMSIG(Raw_);
}

CommandResult RunCommand(const std::vector<std::string>& Argv, const char* ErrFile) {
  int Pipe[2];
  if (::pipe(Pipe) != 0) return {};
  ChildProcess Child(Argv, [&] {
    ::dup2(Pipe[1], 1);
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    if (ErrFile) ::dup2(::open(ErrFile, O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::dup2(::open("/dev/null", O_RDWR), 0);
  });
  ::close(Pipe[1]);
  CommandResult R;
  char Buf[4096];
  for (ssize_t n; (n = ::read(Pipe[0], Buf, sizeof Buf)) > 0;)
    R.Out.append(Buf, static_cast<std::size_t>(n));
  ::close(Pipe[0]);
  Child.Wait();
  R.Status = Child.ShellStatus();
  return R;
}
