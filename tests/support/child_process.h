// A program that a test runs as a child process, as a user would run it. The
// test sets the child up with a function of its own (descriptors,
// environment, limits, user) that runs between fork and exec, and learns of
// the end without waiting for it, so that it can act while the child runs.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts Argv[0] (a path, or a name looked up on PATH) with Argv. InChild
  // runs in the child just before the exec; an exec that fails ends the
  // child with status 127, as a shell's does.
  explicit ChildProcess(const std::vector<std::string>& Argv,
                        const std::function<void()>& InChild = {});
  // A child that still runs is killed and waited for.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return Pid_ > 0; }
  pid_t Pid() const { return Pid_; }
  // Sends it Signal, unless it has ended.
  void Kill(int Signal);
  // Whether it has ended, without waiting.
  bool Ended();
  void Wait();

  // After the end: whether it exited (rather than ended by a signal), its
  // exit status or that signal, and the status a shell gives (the exit
  // status, or 128 and the signal).
  bool Exited() const;
  int Status() const;
  int ShellStatus() const;

 private:
  pid_t Pid_ = -1;
  bool Ended_ = false;
  int Raw_ = 0;  // waitpid's status
};

struct CommandResult {
  int Status = -1;  // as a shell gives it
  std::string Out;
};

// Runs Argv to its end with standard input from /dev/null; returns its
// status and standard output. Its standard error goes to ErrFile when one
// is named.
CommandResult RunCommand(const std::vector<std::string>& Argv, const char* ErrFile = nullptr);
