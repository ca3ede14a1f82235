#pragma once
// The ALE setup as command lines: the generator that both writes the ALE
// script (with its section lines) and feeds the transfer into the modem,
// and the parser that reads an edited script back into the setup.

#include <QString>
#include <QStringList>
#include <functional>

class TAleSetup;

// Section lines of the script; they never go to the modem.
inline const QString kAleHdrPrgCtrl = QStringLiteral("{ALE-PRG-CTRL}");
inline const QString kAleHdrIni = QStringLiteral("{ALE-INI}");
inline const QString kAleHdrIniTrx = QStringLiteral("{ALE-INI-TRX}");
inline const QString kAleHdrIniAdv = QStringLiteral("{ALE-INI-ADV}");
inline const QString kAleHdrDeini = QStringLiteral("{ALE-DEINI}");

// Where the generator's output goes: section lines and command lines
// (command text only, without ESC and CR).
struct TAleLineSink {
  std::function<void(const QString& header)> Header;
  std::function<void(const QString& command)> Line;
};

// The initialisation: the full setup, or only "ale mode 0" and the
// switches.  "ale sap" and its wait belong to the transfer, not to this.
void GenerateAleInitial(const TAleSetup& setup, bool full, const TAleLineSink& sink);
// The de-initialisation: "ale mode 0" when "Stop ALE Mode on Exit" is on.
void GenerateAleDeInitial(const TAleSetup& setup, const TAleLineSink& sink);

// The script of the current setup: the full initialisation and the
// de-initialisation with their section lines, a blank line before every
// section line but the first.
QStringList SetupToScript(const TAleSetup& setup);
// Replaces channels, own calls, MyCall, group id, other calls, nets and
// advanced lines (and the switches the script sets) by what the script
// holds.  Radio settings are never read back.  A net line goes to the net
// that has its name, a new name to the first net the script leaves free;
// a net the script does not define keeps its name and has no members; a
// net line without a name is refused.  In the de-initialisation, only
// "ale mode 0" sets "Stop ALE Mode on Exit".  Bad lines are reported
// together, once, through the setup's error output.
void ScriptToSetup(TAleSetup& setup, const QStringList& script);

// Whether a command line sets a call but names none: "ale my", "ale own"
// with its slot only, "ale other +" (letter case and the blanks between
// the words do not matter).  The modem must never be given one of them.
bool AleLacksItsCall(const QString& command);

// Removes characters up to the blank (control characters included) from
// both ends, as the modem's line reader does.
QString AleTrim(const QString& text);
