// The one comparison of a render path's output with the plain one's or a
// kernel's with its portable form's: the first entry where two arrays
// differ bit for bit (so that NaN equals the same NaN, and -0 differs from
// +0), and the message that names it with both values.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace check {

// The index of the first of A[0 .. n) that differs from B's, or -1.
template <class T>
int FirstDifference(const T* A, const T* B, int n) {
  if (n <= 0 || std::memcmp(A, B, sizeof(T) * static_cast<std::size_t>(n)) == 0) return -1;
  for (int i = 0; i < n; ++i)
    if (std::memcmp(A + i, B + i, sizeof(T)) != 0) return i;
  return -1;
}

// A value for a message: integers as they are, floating-point numbers to
// the last bit.
template <class T>
std::string ValueText(T x) {
  if constexpr (std::is_floating_point_v<T>) {
    char Text[40];
    std::snprintf(Text, sizeof Text, "%.17g", static_cast<double>(x));
    return Text;
  } else {
    return std::to_string(+x);
  }
}

// "What[i] A on Name, B on Other", for the first difference of A and B
// over n entries, or "" where they agree.
template <class T>
std::string DescribeDifference(const char* What, const T* A, const T* B, int n, const char* Name,
                               const char* Other) {
  const int i = FirstDifference(A, B, n);
  if (i < 0) return "";
  return std::string(What) + "[" + std::to_string(i) + "] " + ValueText(A[i]) + " on " + Name +
         ", " + ValueText(B[i]) + " on " + Other;
}

// "What A on Name, B on Other" where two single values differ, or "".
template <class T>
std::string DescribeDifference(const char* What, const T& A, const T& B, const char* Name,
                               const char* Other) {
  if (FirstDifference(&A, &B, 1) < 0) return "";
  return std::string(What) + " " + ValueText(A) + " on " + Name + ", " + ValueText(B) + " on " +
         Other;
}

}  // namespace check
