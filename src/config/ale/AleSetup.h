#pragma once
// The operator's ALE setup as a plain model: scan channels, own calls with
// the MyCall, other stations' calls, nets, advanced lines, the four ALE
// switches and the radio the modem controls.  It is kept in
// settings_ale.ini (LoadSetup, SaveSetup, SaveSetupId) and edited by the
// ALE setup window, which shows the lists rendered here and refreshes them
// when OnChanged names them.
//
// Errors of the operations (indexes out of range, too many other calls) go
// to OnError, the handler the setup is made with: showing them is the
// caller's business.  Bulk operations (loading a file, reading a script)
// collect them and report them once, as one text with a line per message.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace platform {
class TIniFile;
}

inline constexpr int kAleChannels = 100;
inline constexpr int kAleOwnCalls = 20;
inline constexpr int kAleOtherCalls = 100;
inline constexpr int kAleNets = 10;       // held in memory
inline constexpr int kAleNetsShown = 3;   // shown, saved and sent
inline constexpr int kAleNetMembers = 10;
// The longest call the setup holds, wherever it comes from (typed, read
// from the file or from a script): the ALE window's call edits take no
// more, so every call it shows is one the operator could have typed, and a
// damaged or hostile file cannot put an endless call into the modem's
// command lines.
inline constexpr int kAleCallMaxLength = 8;
// Advanced lines the setup holds at most, wherever they come from (typed,
// pasted, read from a script or from the file): every line saved loads
// back, and a damaged or hostile count in the file cannot make millions of
// empty lines for the modem.
inline constexpr int kAleAdvLinesMax = 4096;

struct TAleChannel {
  qint32 intFreq = 0;      // Hz; 0 or less: channel not in use
  quint8 bytGroupId = 1;
};

struct TAleOther {
  QString Call;  // empty: entry free (the used entries are compact)
  qint32 intTT = 0;
  qint32 intWRT = 0;
};

struct TAleNet {
  QString NetName;
  std::array<QString, kAleNetMembers> NetCalls;  // empty: slot free
};

class TAleSetup {
 public:
  enum class TList { Channels, OwnCalls, OtherCalls, Nets };

  using TErrorHandler = std::function<void(const QString& message)>;
  explicit TAleSetup(TErrorHandler onError);

  TErrorHandler OnError;
  std::function<void(TList list)> OnChanged;
  // After a whole setup was read (LoadSetup), also when the read failed
  // and the defaults stand: whoever shows the setup shows it anew.
  std::function<void()> OnLoaded;

  // ---- channels ----
  void ClearAleChannels();
  // Index outside 0..99: "Channel number %d out of range (0..99)!".  A
  // group id outside 0..255 is refused, never cut to 8 bits.
  bool SetAleChannel(int index, qint32 freq, int group);
  bool SetAleChannelGroup(int index, int group);
  // Exchanges two channels' frequency and group id (Up / Down).
  bool SwapAleChannels(int a, int b);
  TAleChannel AleChannel(int index) const;  // a free channel outside 0..99
  QStringList AleChannelLines() const;       // "(%2.2d) %8.0d %3.0d", 100 lines

  // ---- own calls and MyCall ----
  // Empties the 20 slots and sets the group id to 1.
  void ClearOwnCalls();
  // Index outside 0..19: "Own Call index %d out of range (0..19)!".  The
  // call is stored as given; an empty call frees the slot.  A call that
  // cannot go to the modem (AleIsCallText) is refused without a word
  // (false, nothing changes): the file reader, the script reader and the
  // window say why.
  bool SetOwnCall(int index, const QString& call);
  bool SwapOwnCalls(int a, int b);
  QString OwnCall(int index) const;
  QStringList OwnCallLines() const;  // "(%2.2d) %s", 20 lines
  // The MyCall choices: the non-empty own calls in slot order.
  QStringList MyCallItems() const;
  // Selects the own call equal to `call` (letter case ignored); none when absent.
  void SelectMyCall(const QString& call);
  QString GetSelectedMyCall() const { return strMyCall; }

  // ---- group id ----
  int Group() const { return intGroup; }
  // Refuses a value outside 0..255 (returns false, no message).
  bool SetGroup(int group);

  // ---- other calls ----
  void ClearOtherCalls();
  int GetOtherCallCount() const;
  int FindOtherCall(const QString& call) const;
  // Both trim the call and refuse, like an empty one and without a word, a
  // call that cannot go to the modem (AleIsCallText).
  bool AddOtherCall(const QString& call, qint32 tt, qint32 wrt);
  bool SetOtherCall(int index, const QString& call, qint32 tt, qint32 wrt);
  bool DeleteOtherCall(int index);
  bool SwapOtherCalls(int a, int b);
  TAleOther OtherCall(int index) const;
  QStringList OtherCallLines() const;  // "(%2.2d) %s" for every used entry

  // ---- nets ----
  // Empties every member slot; the shown nets get their first names back
  // ("Net0" to "Net2"), the others none.  A shown net always has a name:
  // the modem and the file know a net only by it.
  void ClearAleNets();
  QString GetAleNetName(int net) const;
  // Refuses (false, nothing changes) a name that is empty, holds a blank,
  // is no command text (AleIsCommandText), or is the empty-slot word "@@@".
  bool SetAleNetName(int net, const QString& name);
  static bool IsNetName(const QString& name);
  // Whether a definition text starts with a net name: its first word (the
  // text up to the first blank, untrimmed) is one.  " OE3AAA" is a net
  // without a name.
  static bool NamesANet(const QString& definition);
  // The calls that may join a shown net: the MyCall first, then the other
  // calls in list order.  Nets 3..9 have none.
  QStringList NetAvaCalls(int net) const;
  int GetNetAvaCallIndex(int net, const QString& call) const;
  int GetNetMemberIndex(int net, const QString& call) const;
  int GetFreeNetMemberIndex(int net) const;
  // Empties the slot, then puts the call there when it may join the net.
  void SetNetMember(int net, int slot, const QString& call);
  QString NetMember(int net, int slot) const;
  bool SwapNetMembers(int net, int a, int b);
  QStringList NetMemberLines(int net) const;  // "(%1.1d) %s", 10 lines
  // Empty for a net without members, and for one without a name.
  QString BuildNetDefinition(int net) const;
  // The trimmed text's first word is the name, the others fill the member
  // slots.  A text whose first word is no net name changes nothing and
  // gives false.
  bool ParseNetDefinition(int net, const QString& text);

  // ---- switches, radio, advanced lines ----
  bool bolAleOn = false;        // "Start ALE Mode in RUN mode"
  bool bolAleScanOn = false;    // "Start ALE-Scan in RUN mode"
  bool bolAleSounding = false;  // "Own ALE-Sounding"
  bool bolAleOff = false;       // "Stop ALE Mode on Exit"
  QStringList AdvLines;         // as typed, comments (";") included; only lines
                                // that are AleIsAdvancedLine belong here, no
                                // more than kAleAdvLinesMax of them
  // Both refuse lines beyond kAleAdvLinesMax with "No more than 4096
  // Advanced lines accepted!": SetAdvLines all of them (false, nothing
  // changes), AddAdvLine the one.
  bool SetAdvLines(const QStringList& lines);
  bool AddAdvLine(const QString& line);

  int TrxTyp() const { return intTrxTyp; }
  // Row of the radio list; row 0 (no radio control) switches scanning off.
  void SetTrxTyp(int row);
  // ALE scanning needs a radio the modem can tune: without radio control
  // (row 0) scanning is switched off.
  void SwitchScanOffWithoutRadio();
  int intTrxBaud = 0;      // index into AleTrxBaudRates()
  int intTrxCiv = 0x70;    // radio address 1..255
  int intTrxVfo = 0;       // 0 = A, 1 = B
  int intTrxLevel = 0;     // 0 = TTL, 1 = V24
  int TrxBaudRate() const;
  QString TrxVfoText() const;
  QString TrxLevelText() const;
  QByteArray GetUsedAleTrx() const;

  // ---- settings_ale.ini ----
  quint16 worAleSetupId = 0;  // SETUP/ID as last loaded
  bool bolAleSap = false;     // SETUP/SAP as last loaded
  // Missing keys read as their defaults; counts are bounded by the keys the
  // file holds and by the tables.  Raises platform::PlatformError after
  // loading the defaults when the file exists but cannot be read.
  void LoadSetup(const QString& fileName, const QString& mirbakMyCall);
  // The same from INI contents already read (a file's, or bytes held in
  // memory).  Both run OnLoaded at the end.
  void LoadSetup(const platform::TIniFile& ini, const QString& mirbakMyCall);
  // Writes a complete new file (SAP = 0, no ID) in one atomic step.
  // Raises platform::PlatformError when it cannot be written.
  void SaveSetup(const QString& fileName) const;
  // The file's contents as SaveSetup writes them.
  QByteArray SetupFileBytes() const;
  // Sets [SETUP] ID and SAP = 1 and keeps every other line of the file,
  // in the file's own encoding (Windows-1252, or UTF-8 / UTF-16 with a
  // byte-order mark); lines end in CR LF afterwards.  Raises
  // platform::PlatformError when the file cannot be read or written.
  void SaveSetupId(const QString& fileName, quint16 id);
  // The same change made in INI contents held by the caller, who saves
  // them (or keeps them in memory).
  void SaveSetupId(platform::TIniFile& ini, quint16 id);

  // ---- messages and refreshes of bulk operations ----
  // Between BeginBulk and EndBulk, errors are collected (each distinct text
  // once) and refreshes are held back; EndBulk reports them in one go.
  void BeginBulk();
  void EndBulk();
  // Reports an error (collected while a bulk operation runs).
  void Report(const QString& message);

 private:
  void Changed(TList list);
  void ReadSetup(const platform::TIniFile& ini, const QString& mirbakMyCall);
  void ReportAdvLinesLimit();
  void ReselectMyCall();
  void PutOtherCall(int index, const QString& call, qint32 tt, qint32 wrt);

  std::array<TAleChannel, kAleChannels> arrChnData{};
  std::array<QString, kAleOwnCalls> arrOwnData{};
  std::array<TAleOther, kAleOtherCalls> arrOthData{};
  std::array<TAleNet, kAleNets> arrNetData{};
  QString strMyCall;
  int intGroup = 1;
  int intTrxTyp = 0;

  int intBulk = 0;
  QStringList lstBulkErrors;
  bool bolBulkChanged[4] = {false, false, false, false};
};

// Whether a text may stand in a command line to the modem: it holds no
// control character (below the blank, DEL, or one of the C1 controls that
// the code page's five unused bytes stand for: an ESC inside a line starts
// a new command for the modem, a CR ends one) and nothing that
// Windows-1252, the text of the modem line and of settings_ale.ini, cannot
// carry (it would turn into "?").  Calls and net names that are not are
// refused wherever they come from.
bool AleHasControlCharacter(const QString& text);
bool AleIsCommandText(const QString& text);
// Whether a text may stand as a call (the empty text, no call, included):
// a command text without a blank (any white space) of at most
// kAleCallMaxLength characters.  The modem splits its command lines at
// blanks, the call edits take none, and a script line gives back only the
// call's first word.
bool AleHasBlank(const QString& text);
bool AleIsCallText(const QString& text);
// The same for an advanced line, which may also hold TABs: the operator
// types them to line up his commands, and a TAB neither starts nor ends a
// command on the modem line.  Lines that are not are refused wherever
// they come from (typed, pasted, read from the file or from a script), so
// that every line the Advanced tab shows goes to the modem as it stands.
bool AleIsAdvancedLine(const QString& line);
// Whether typed or pasted text may enter the Advanced tab: its line breaks
// (CR, LF, or the line and paragraph separators of a text control) part
// advanced lines, and each of these is one.
bool AleIsAdvancedInput(const QString& text);

// Case rules of the 8-bit texts the modem reads: only ASCII letters change.
QString AleUpper(const QString& text);
QString AleLower(const QString& text);
bool AleSameText(const QString& a, const QString& b);
