#include "host/process/stack_limit.h"

#include <sys/resource.h>

bool StackIsLargeEnough(std::string& Error) {
  rlimit Limit{};
  if (getrlimit(RLIMIT_STACK, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY ||
      Limit.rlim_cur >= static_cast<rlim_t>(kLeastStackBytes))
    return true;
  Error = "the stack limit (ulimit -s) is " + std::to_string(Limit.rlim_cur / 1024) +
          " KB, less than the " + std::to_string(kLeastStackBytes / 1024) + " KB the program needs";
  return false;
}
