#pragma once

// Ending the run on request, also before the event loop has started: Qt forgets a quit() that
// comes before exec(), so the request is remembered and RunApplication then returns at once.

// Asks the application to end: while RunApplication runs, its loop and every modal loop inside it
// end; before that, the next RunApplication returns at once.
void TerminateApplication();

// True once TerminateApplication was called (until ClearTerminateRequest).
bool ApplicationTerminated();

// Runs the application's event loop until it ends, unless termination was asked for already;
// returns the loop's exit code (0 when it did not run).
int RunApplication();

// Forgets a termination request, for another run in the same process (tests).
void ClearTerminateRequest();
