#pragma once
// Failed sign-ins in a row per user name, counted in VOR_SignInFailures so that every web
// server sees the same count. After five of them the name waits before its next try: 1 s,
// doubling with each further failure, at most a minute. The wait is the same for a name
// that exists and one that does not, so it tells nothing about which names exist.
#include <string>

inline constexpr int kFreeSignInFailures = 5;
inline constexpr int kMaxSignInDelaySeconds = 60;

// The wait after `failures` failures in a row (0 while no more than four).
int signInDelaySeconds(int failures);

struct SignInTry {
    enum Outcome { Taken, Wait, Failed };
    Outcome outcome = Failed;
    int waitSeconds = 0;  // Wait: whole seconds until the next try is taken (at least 1)
};

// Takes a try for the name when its wait has passed. Only a wrong password counts
// (countSignInFailure), never a try still being checked, so that parallel sign-ins of one
// user with the right password all go through. Once the name waits, the try after the wait
// is claimed in one statement that holds only while the last failure is still as old as the
// wait: parallel posts after a wait get one check, and the others wait again. Failed: the
// database could not be read or written (logged).
SignInTry takeSignInTry(const std::string& userName);

// A wrong password (or an unknown name): the name's count goes up by one, now.
void countSignInFailure(const std::string& userName);

// The right password: the name's count starts anew.
void clearSignInFailures(const std::string& userName);

// Removes sessions past their lifetime and failure counts untouched for a day.
void removeExpiredSignInRows();
