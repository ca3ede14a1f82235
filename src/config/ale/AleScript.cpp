#include "config/ale/AleScript.h"

#include <algorithm>

#include "config/ale/AleSetup.h"
#include "config/ale/MyQovAleTrx.h"
#include "platform/Cp1252.h"
#include "platform/StrToInt.h"

QString AleTrim(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b] <= QLatin1Char(' ')) ++b;
  while (e > b && text[e - 1] <= QLatin1Char(' ')) --e;
  return text.mid(b, e - b);
}

namespace {

QString OnOff(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

void SendSwitches(const TAleSetup& s, const TAleLineSink& sink) {
  sink.Header(kAleHdrIni);
  sink.Line(QStringLiteral("ale sound ") + OnOff(s.bolAleSounding));
  sink.Line(QStringLiteral("ale scan ") + OnOff(s.bolAleScanOn));
  sink.Line(QStringLiteral("ale mode ") + OnOff(s.bolAleOn));
}

}  // namespace

void GenerateAleInitial(const TAleSetup& s, bool full, const TAleLineSink& sink) {
  sink.Header(kAleHdrPrgCtrl);
  sink.Line(QStringLiteral("ale mode 0"));
  if (full) {
    sink.Line(QStringLiteral("ale restart"));

    sink.Header(kAleHdrIni);
    for (int i = 0; i < kAleChannels; ++i) {
      const TAleChannel c = s.AleChannel(i);
      if (c.intFreq <= 0) continue;
      sink.Line(QStringLiteral("ale ch %1 %2").arg(QString::number(i), QString::number(c.intFreq)));
      if (c.bytGroupId != 1)
        sink.Line(QStringLiteral("ale ch %1 g %2").arg(QString::number(i), QString::number(c.bytGroupId)));
    }
    for (int slot = 0; slot < kAleOwnCalls; ++slot) {
      const QString call = s.OwnCall(slot);
      if (!call.isEmpty()) sink.Line(QStringLiteral("ale own ") + QString::number(slot) + QLatin1Char(' ') + call);
    }
    sink.Line(QStringLiteral("ale my ") + s.GetSelectedMyCall());
    if (s.Group() != 1) sink.Line(QStringLiteral("ale group %1").arg(s.Group()));
    const int others = s.GetOtherCallCount();
    for (int j = 0; j < others; ++j) {
      const TAleOther o = s.OtherCall(j);
      // The call is the operator's text: it is put in as it is, never
      // scanned for place markers.
      if (o.intTT > 0 || o.intWRT > 0)
        sink.Line(QStringLiteral("ale other + %1 %2 %3")
                      .arg(o.Call, QString::number(o.intTT), QString::number(o.intWRT)));
      else
        sink.Line(QStringLiteral("ale other + ") + o.Call);
    }
    for (int net = 0; net < kAleNetsShown; ++net) {
      const QString def = s.BuildNetDefinition(net);
      if (!def.isEmpty()) sink.Line(QStringLiteral("ale net ") + def);
    }

    sink.Header(kAleHdrIniTrx);
    for (const QString& l : TrxTypeLines(s.TrxTyp(), s.TrxBaudRate(), s.intTrxCiv, s.TrxVfoText(), s.TrxLevelText())) {
      const QString t = AleLower(AleTrim(l));
      if (!t.isEmpty()) sink.Line(QStringLiteral("trx ") + t);
    }

    sink.Header(kAleHdrIniAdv);
    for (const QString& l : s.AdvLines) {
      const QString t = AleTrim(l);
      // ";" starts a comment: it stays in the setup but never reaches the
      // modem.  A line that is no advanced line cannot come from the memo,
      // the file or a script; should one be set by other means, it is
      // not sent either.
      if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || !AleIsAdvancedLine(t)) continue;
      sink.Line(t);
    }
  }
  SendSwitches(s, sink);
}

void GenerateAleDeInitial(const TAleSetup& s, const TAleLineSink& sink) {
  sink.Header(kAleHdrDeini);
  if (s.bolAleOff) sink.Line(QStringLiteral("ale mode 0"));
}

QStringList SetupToScript(const TAleSetup& s) {
  QStringList script;
  TAleLineSink sink;
  sink.Header = [&](const QString& h) {
    if (!script.isEmpty()) script << QString();
    script << h;
  };
  // As on the modem link, without ESC and CR and the blanks a line ends in.
  sink.Line = [&](const QString& l) { script << AleTrim(l); };
  GenerateAleInitial(s, true, sink);
  GenerateAleDeInitial(s, sink);
  return script;
}

bool AleLacksItsCall(const QString& command) {
  QString text = AleUpper(command);
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() < 2 || words[0] != QLatin1String("ALE")) return false;
  if (words[1] == QLatin1String("MY")) return words.size() == 2;
  if (words[1] == QLatin1String("OWN")) return words.size() == 3;
  if (words[1] == QLatin1String("OTHER")) return words.size() == 3 && words[2] == QLatin1String("+");
  return false;
}

// ---- parser ----

namespace {

enum class Section { None, PrgCtrl, Ini, IniTrx, IniAdv, Deini };

// The value of a keyword: the line without as many leading characters as
// the keyword is long (wherever in the line the keyword stood).
QString ValueOf(const QString& line, const QString& keyword) { return AleTrim(line.mid(keyword.size())); }

// A script line as the operator can read it in a message: control
// characters shown by their number.
QString Visible(const QString& line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  QString shown;
  shown.reserve(line.size());
  for (const QChar c : line)
    if (c < QLatin1Char(' ') || c == QChar(0x7F)) {
      // "<1B>": two upper-case hex digits (the character is below 0x80).
      const char16_t u = c.unicode();
      shown += QLatin1Char('<');
      shown += QLatin1Char(kHex[u >> 4]);
      shown += QLatin1Char(kHex[u & 0xF]);
      shown += QLatin1Char('>');
    } else {
      shown += c;
    }
  return shown;
}

int Number(const QString& text, int def) { return platform::StrToIntDef(text, def); }

void ApplyChannel(TAleSetup& s, const QString& v) {
  const qsizetype p = v.indexOf(QLatin1Char(' '));
  if (p < 0) return;
  const int channel = Number(v.left(p), -1);
  const QString rest = AleTrim(v.mid(p + 1));
  const qsizetype q = rest.indexOf(QLatin1Char(' '));
  if (q < 0) {
    s.SetAleChannel(channel, Number(rest, 0), 1);
    return;
  }
  if (rest.left(q) != QLatin1String("G")) return;
  int group = Number(AleTrim(rest.mid(q + 1)), 1);
  if (group < 0 || group > 255) {
    s.Report(QStringLiteral("Channel Group ID out of range and set to 1 now!"));
    group = 1;
  }
  s.SetAleChannelGroup(channel, group);
}

void ApplyOther(TAleSetup& s, const QString& v) {
  const qsizetype p = v.indexOf(QLatin1Char(' '));
  if (p < 0 || v.left(p) != QLatin1String("+")) return;
  const QString rest = AleTrim(v.mid(p + 1));
  const qsizetype q = rest.indexOf(QLatin1Char(' '));
  const QString call = q < 0 ? rest : rest.left(q);
  int tt = 0, wrt = 0;
  if (q >= 0) {
    const QString times = AleTrim(rest.mid(q + 1));
    const qsizetype r = times.indexOf(QLatin1Char(' '));
    if (r < 0) {
      tt = Number(times, 0);
    } else {
      tt = Number(times.left(r), 0);
      wrt = Number(AleTrim(times.mid(r + 1)), 0);
    }
  }
  s.AddOtherCall(call, tt, wrt);
}

QString FirstWord(const QString& text) {
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  return blank < 0 ? text : text.left(blank);
}

// The call is the word after the slot: the modem splits its lines at
// blanks, and the call edits take none.  Words behind it are no part of
// it, so that a keyword among them (which the line applies as well) does
// not stay in the call and come back each time the script is read.
void ApplyOwn(TAleSetup& s, const QString& v) {
  const qsizetype p = v.indexOf(QLatin1Char(' '));
  if (p < 0) return;
  s.SetOwnCall(Number(v.left(p), -1), FirstWord(AleTrim(v.mid(p + 1))));
}

// Each net line goes to the net that has its name already (letter case
// ignored, the spelling kept), the others in their order to the nets left
// over, so that a script that leaves a net out does not move the nets
// after it.  Of several nets with one name, those that had members come
// first: they are the ones the script's lines were written from, and a
// net of the same name without members must not draw a line away.
void ApplyNets(TAleSetup& s, const QStringList& oldNames, const QList<bool>& hadMembers,
               const QStringList& netLines) {
  const int nets = static_cast<int>(oldNames.size());
  QList<int> target(netLines.size(), -1);
  QList<bool> taken(nets, false);
  for (const bool withMembers : {true, false})
    for (int k = 0; k < netLines.size(); ++k) {
      if (target[k] >= 0) continue;
      for (int i = 0; i < nets; ++i)
        if (!taken[i] && hadMembers[i] == withMembers && AleSameText(oldNames[i], FirstWord(netLines[k]))) {
          target[k] = i;
          taken[i] = true;
          break;
        }
    }
  for (int k = 0; k < netLines.size(); ++k) {
    if (target[k] >= 0) continue;
    for (int i = 0; i < nets; ++i)
      if (!taken[i]) {
        target[k] = i;
        taken[i] = true;
        break;
      }
  }
  // Lines that share a name (more of them than nets that had it) take
  // their nets in the script's order, so that the nets do not swap places
  // each time the script is read.
  for (int k = 0; k < netLines.size(); ++k) {
    QList<int> group, places;
    for (int j = k; j < netLines.size(); ++j)
      if (AleSameText(FirstWord(netLines[j]), FirstWord(netLines[k])) && target[j] >= 0) {
        group << j;
        places << target[j];
      }
    std::sort(places.begin(), places.end());
    for (int g = 0; g < group.size(); ++g) target[group[g]] = places[g];
  }
  for (int k = 0; k < netLines.size(); ++k) {
    const int net = target[k];
    if (net < 0) continue;
    s.ParseNetDefinition(net, netLines[k]);
    if (AleSameText(s.GetAleNetName(net), oldNames[net])) s.SetAleNetName(net, oldNames[net]);
  }
}

}  // namespace

void ScriptToSetup(TAleSetup& s, const QStringList& script) {
  static const QString kMode = QStringLiteral("ALE MODE ");
  static const QString kScan = QStringLiteral("ALE SCAN ");
  static const QString kSound = QStringLiteral("ALE SOUND ");
  static const QString kCh = QStringLiteral("ALE CH ");
  static const QString kGroup = QStringLiteral("ALE GROUP ");
  static const QString kOther = QStringLiteral("ALE OTHER ");
  static const QString kOwn = QStringLiteral("ALE OWN ");
  static const QString kMy = QStringLiteral("ALE MY ");
  static const QString kNet = QStringLiteral("ALE NET ");

  s.BeginBulk();
  // The names the nets have now: a net line that names one of them goes
  // back to that net, and a net the script does not define keeps its name.
  QStringList oldNames;
  QList<bool> hadMembers;
  for (int i = 0; i < kAleNetsShown; ++i) {
    oldNames << s.GetAleNetName(i);
    hadMembers << !s.BuildNetDefinition(i).isEmpty();
  }
  s.ClearAleChannels();
  s.ClearOwnCalls();
  s.ClearOtherCalls();
  s.ClearAleNets();
  for (int i = 0; i < kAleNetsShown; ++i) s.SetAleNetName(i, oldNames[i]);
  s.AdvLines.clear();

  // Net lines are applied after the whole script is read: their members
  // must be the MyCall or other calls, wherever the script names those.
  QStringList netLines;
  bool netsNoted = false;
  Section section = Section::None;
  for (const QString& raw : script) {
    // Nothing of a line that cannot go to the modem as it stands is taken:
    // an ESC inside it would start a new command there, a character
    // Windows-1252 cannot carry would turn into "?".  Advanced lines may
    // hold TABs, as they do in the Advanced tab.
    const QString trimmed = AleTrim(raw);
    QString checked = trimmed;
    if (section == Section::IniAdv) checked.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (AleHasControlCharacter(checked)) {
      s.Report(QStringLiteral("ALE script line with a control character ignored: ") + Visible(trimmed));
      continue;
    }
    // (No control character: only what the code page holds is left to check.)
    if (!platform::IsCp1252Text(checked)) {
      s.Report(QStringLiteral("ALE script line with a character Windows-1252 cannot hold ignored: ") + trimmed);
      continue;
    }
    const QString line = AleUpper(trimmed);
    if (line == kAleHdrPrgCtrl)
      section = Section::PrgCtrl;
    else if (line == kAleHdrIni)
      section = Section::Ini;
    else if (line == kAleHdrIniTrx)
      section = Section::IniTrx;
    else if (line == kAleHdrIniAdv)
      section = Section::IniAdv;
    else if (line == kAleHdrDeini)
      section = Section::Deini;

    switch (section) {
      case Section::None:
      case Section::PrgCtrl:
      case Section::IniTrx:
        break;  // radio settings are never read back from a script
      case Section::IniAdv:
        // Beyond the limit, each further line is refused (said once).
        if (!line.isEmpty() && line != kAleHdrIniAdv) s.AddAdvLine(AleLower(line));
        break;
      case Section::Deini:
        // Any value but "1" means the modem is to leave ALE mode on exit.
        if (line.contains(kMode)) s.bolAleOff = ValueOf(line, kMode) != QLatin1String("1");
        break;
      case Section::Ini:
        if (line.contains(kMode)) s.bolAleOn = ValueOf(line, kMode) == QLatin1String("1");
        if (line.contains(kScan)) s.bolAleScanOn = ValueOf(line, kScan) == QLatin1String("1");
        if (line.contains(kSound)) s.bolAleSounding = ValueOf(line, kSound) == QLatin1String("1");
        if (line.contains(kCh)) ApplyChannel(s, ValueOf(line, kCh));
        if (line.contains(kGroup)) {
          if (!s.SetGroup(Number(ValueOf(line, kGroup), 1))) s.SetGroup(1);
        }
        if (line.contains(kOther)) ApplyOther(s, ValueOf(line, kOther));
        if (line.contains(kOwn)) ApplyOwn(s, ValueOf(line, kOwn));
        if (line.contains(kMy)) s.SelectMyCall(ValueOf(line, kMy));
        if (line.contains(kNet)) {
          // The name is the first word right after the keyword; a blank
          // there leaves the net without one, and its first member would
          // be taken for it.
          const QString definition = line.mid(kNet.size());
          if (!TAleSetup::NamesANet(definition)) {
            s.Report(QStringLiteral("ALE NET line without a net name ignored: ") + AleTrim(raw));
          } else if (netLines.size() < kAleNetsShown) {
            netLines << AleTrim(definition);
          } else if (!netsNoted) {
            netsNoted = true;
            s.Report(QStringLiteral("No more than %1 ALE nets accepted, further ALE NET lines ignored!")
                         .arg(kAleNetsShown));
          }
        }
        break;
    }
  }
  ApplyNets(s, oldNames, hadMembers, netLines);
  s.EndBulk();
}
