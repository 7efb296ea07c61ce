// Checks of a test program that runs outside GoogleTest (the window tests under a virtual X
// server): each check prints "ok: WHAT" or "FAIL: WHAT", and the program ends with the verdict
// line and the exit status of all its checks.
#pragma once

#include <cstdio>
#include <string>

namespace test_support {

inline int& Check_Failures() {
    static int failures = 0;
    return failures;
}

inline void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++Check_Failures();
}

// Prints "NAME passed" or "NAME FAILED" and answers the exit status, 0 or 1.
inline int Checks_Verdict(const char* name) {
    std::printf("%s %s\n", name, Check_Failures() ? "FAILED" : "passed");
    return Check_Failures() ? 1 : 0;
}

}  // namespace test_support
