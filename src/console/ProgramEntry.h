#pragma once
// The program entry: creates the windows in their fixed order, runs the
// message loop and frees the windows in reverse order.

#include <QStringList>

// Creates every window in the program's fixed order (main, settings,
// command, ALE script editor, answer, splash).  `args` are the command-line
// arguments without the program name.
void CreateForms(const QStringList& args);
// Frees the windows in reverse order; the main window last.
void DestroyForms();

// The whole program: application object, windows, message loop.
int RunProgram(int argc, char** argv);
