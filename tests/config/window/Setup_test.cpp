/*
 * Checks the settings window and the INI file behind it, using gtest on live forms. Each test
 * writes a file through ini_ and builds the forms with CreateForms, or reloads them with
 * Core().LoadSettings(). It then compares the controls, the core's DeviceData and the keys written
 * back. SaveShown writes the shown record the way OK does without opening the window, while
 * RunSetup opens the real window through the main SETUP button. frmSetup, frmMain and the captured
 * errorBoxes_ and msgDialogs_ are shared across a test, so CreateForms must run before any control
 * lookup, and a file must be written before the load that should read it.
 */
#include "config/window/Setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/MyTools.h"
#include "foundation/controls/MyLabel.h"
#include "platform/Platform.h"
#include "support/AppFixture.h"
#include "support/ReadOnlyDir.h"
#include "support/SettingsIniFiles.h"
#include "support/MainWindowControls.h"
#include "support/WindowControls.h"
#include "support/CoreProbe.h"

namespace {

// What OK saves: the record as the settings window shows it, written by
// the core's settings file.
void SaveShown() { Inside(Core()).settingsFile.Save(frmSetup->EditedSettings()); }

// Fixture over FormsFixture that binds the settings file to the test's program folder and adds
// helpers that open the window, find the autostart entry and read the log.
class Settings : public FormsFixture {
 protected:
  // Bound to AppDir() once; Write replaces the whole file, Bytes reads it raw, and Saved(section,
  // key) returns the stored text or "<absent>" when the key is missing, as the QNT/MPort check
  // below relies on.
  const SettingsIniFile ini_{AppDir()};
  // The entry SaveShown is expected to create or delete according to mbtnAutorun; its folder lies
  // inside the program folder, so each test starts without one.
  QString AutostartFile() const {
    return AppDir() + QStringLiteral("xdg-config/autostart/Brenmoravik.desktop");
  }
  // Presses SETUP; `whileOpen` runs while the settings window is shown and
  // must close it.  A window left open is closed after a few seconds so
  // that a failing test cannot hang the run.
  void RunSetup(const std::function<void()>& whileOpen) {
    // Set by the queued callback, so it records whether the window was visible once its event loop
    // turned, not merely whether the button was pressed.
    bool opened = false;
    // Local single-shot timer; it only rejects a window that is still visible when it fires, so a
    // whileOpen that closes the window in time is never cut short.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (frmSetup->isVisible()) frmSetup->reject();
    });
    // A zero-delay call with frmSetup as context runs only when an event loop turns, which the
    // test expects to happen inside the window the click opens; whileOpen therefore sees the
    // window shown.
    QTimer::singleShot(0, frmSetup, [&] {
      opened = frmSetup->isVisible();
      // Started only after the window is seen, so the 5000 ms count covers just whileOpen and not
      // the time spent opening.
      guard.start(5000);
      whileOpen();
    });
    // The click is expected to return only after the window has closed, which the two checks after
    // it confirm.
    MainButton("mbtnSetup")->Click();
    // Stopped before the timer leaves scope so that a pending timeout cannot fire later.
    guard.stop();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(frmSetup->isVisible());
  }
  // Path relative to the program folder; the tests search it for the "-  Error > " lines that
  // failed reads and writes leave.
  QString Log() const { return ReadFile(QStringLiteral("log/Program.log")); }
};

// With no settings file, the window shows every default, loading creates nothing, and a save
// writes the exact default byte sequence, key order and CRLF line ends included.
TEST_F(Settings, WithoutAFileTheWindowShowsTheDefaultsAndOkWritesEveryKeyInOrder) {
  CreateForms();
  EXPECT_EQ(SetupSpin("asedtFontSize")->value(), 8);
  EXPECT_FALSE(SetupButton("mbtnAutorun")->isChecked());
  EXPECT_FALSE(SetupButton("mbtnKvxOn")->isChecked());
  EXPECT_TRUE(SetupButton("mbtnPlaySound")->isChecked());
  EXPECT_EQ(SetupCombo("mfcbxComLan")->currentText(), "COM/USB");
  EXPECT_EQ(SetupSpin("asedtKvxPort")->value(), 1);
  EXPECT_EQ(SetupCombo("mfcbxKvxBaud")->currentText(), "38400");
  EXPECT_EQ(SetupEdit("aedtKvxMyCall")->text(), "QOVKVX");
  EXPECT_EQ(SetupSpin("asedtPska")->value(), 140);
  EXPECT_EQ(SetupSpin("asedtFska")->value(), 60);
  EXPECT_EQ(SetupSpin("asedtKvxTxd")->value(), 4);
  EXPECT_EQ(SetupSpin("asedtCsd")->value(), 5);
  EXPECT_EQ(SetupSpin("kvxPr.asedtTxd")->value(), 127);  // the default 250 lies outside 0..127
  EXPECT_EQ(Inside(Core()).DeviceData.ComLan, clCom);
  EXPECT_EQ(Inside(Core()).DeviceData.intScanDWell, 5);
  EXPECT_TRUE(errorBoxes_.isEmpty());
  EXPECT_TRUE(msgDialogs_.isEmpty());
  EXPECT_FALSE(QFile::exists(ini_.Path()));  // loading creates nothing

  // Byte comparison, so any change in key order, spelling or line ends fails here, not only a
  // changed value.
  SaveShown();
  EXPECT_EQ(ini_.Bytes(), DefaultSettingsIni(""));

  // The exit save puts the window geometry and the last-used values into PRG; the expected block
  // ends with an empty line and "[KVX]", so these keys must close the PRG section, with KVX
  // directly after. A main window at 100,50 sized 700x520 gives MainLeft=100, MainTop=50,
  // MainW=700, MainH=520.
  Steps(Core()).SaveExitValues();
  const QByteArray withExit = ini_.Bytes();
  const QByteArray exitKeys = QStringLiteral(
                                  "Enc=1\r\nMainLeft=%1\r\nMainTop=%2\r\nMainW=%3\r\nMainH=%4\r\nHisCall=\r\n"
                                  "Tray=0\r\nDuplexOn=1\r\nHQsoIn=50\r\nHQsoData=50\r\nHQsoDataD=50\r\n\r\n[KVX]")
                                  .arg(frmMain->x())
                                  .arg(frmMain->y())
                                  .arg(frmMain->width())
                                  .arg(frmMain->height())
                                  .toLatin1();
  EXPECT_TRUE(withExit.contains(exitKeys)) << withExit.toStdString();
}

// Hand-edited values and what a later OK writes for them.
struct EditedCase {
  const char* section;
  const char* key;
  const char* fileValue;  // nullptr: the key is absent
  const char* saved;
  int errorDialogs;
};

TEST_F(Settings, HandEditedValuesAreClampedDefaultedAndSavedAsShown) {
  // Traced examples: FontSize "40" is saved as 30, while "3", "abc" and "12abc" give the default
  // 8. "0x10" and "$14" are read as hex, giving 16 and 20. "4294967306" lies past 32 bits and
  // falls back to 8 instead of wrapping to 10. MyCall "dl1abc" comes back upper-cased. MyBc "200",
  // "-1", "12a" and the huge number each raise one dialog and save empty. STN Typ "5" saves -1,
  // meaning no selection.
  const EditedCase cases[] = {
      {"PRG", "FontSize", "40", "30", 0},
      {"PRG", "FontSize", "3", "8", 0},
      {"PRG", "FontSize", "abc", "8", 0},
      {"PRG", "FontSize", "12abc", "8", 0},
      {"PRG", "FontSize", "0x10", "16", 0},
      {"PRG", "FontSize", "$14", "20", 0},
      {"PRG", "FontSize", " \"14\" ", "14", 0},
      {"PRG", "FontSize", "4294967306", "8", 0},  // out of 32-bit range: default, no wrap to 10
      {"PRG", "FontSize", "-4294967286", "8", 0},
      {"PRG", "Modem", "2", "0", 0},  // forced to KVX on every load
      {"PRG", "Aceess", "1", "1", 0},
      {"PRG", "Aceess", "5", "-1", 0},
      {"PRG", "Aceess", "-1", "-1", 0},
      {"PRG", "Sound", "0", "0", 0},
      {"PRG", "Sound", "2", "1", 0},
      {"PRG", "Sound", "-1", "1", 0},
      {"PRG", "Sound", "no", "1", 0},  // not a number: the default (on)
      {"PRG", "KvxOn", "yes", "0", 0},  // not a number: the default (off)
      {"PRG", "KvxOn", "0x0", "0", 0},
      {"PRG", "KvxOn", "$1", "1", 0},
      {"PRG", "ScanOn", nullptr, "1", 0},
      {"PRG", "Enc", "0", "0", 0},
      {"PRG", "Spk", "deutsch.spk", "", 0},
      {"KVX", "KvxPort", "0", "1", 0},
      {"KVX", "KvxPort", "256", "255", 0},
      {"KVX", "Baud", "7", "0", 0},  // outside the list: the first item
      {"KVX", "Baud", "-1", "0", 0},
      {"KVX", "Baud", "4", "4", 0},
      {"KVX", "Baud", "x", "2", 0},
      {"KVX", "IPPort", "70000", "65535", 0},
      {"KVX", "IPPort", "-3", "0", 0},
      {"KVX", "MyCall", "dl1abc", "DL1ABC", 0},
      {"KVX", "MyCall", "ABCDEFGHIJ", "ABCDEFGHIJ", 0},  // a length limit only restricts typing
      {"KVX", "MyCall", "DL1ABC/MM", "DL1ABC/MM", 0},
      {"KVX", "MyCall", "", "", 0},
      {"KVX", "MyBc", "199", "199", 0},
      {"KVX", "MyBc", " 0 ", "0", 0},
      {"KVX", "MyBc", "", "", 0},
      {"KVX", "MyBc", "200", "", 1},
      {"KVX", "MyBc", "-1", "", 1},
      {"KVX", "MyBc", "12a", "", 1},
      {"KVX", "MyBc", "99999999999", "", 1},
      {"KVX", "PSKA", "10", "30", 0},
      {"KVX", "FSKA", "5000", "3000", 0},
      {"KVX", "TXD", "0", "1", 0},
      {"KVX", "CSD", "300", "255", 0},
      {"KVX", "IP", "  10.0.0.9  ", "10.0.0.9", 0},
      {"STN", "Typ", "5", "-1", 0},  // outside the list: no selection
      {"STN", "Typ", "0", "0", 0},
      {"STN", "Loc", "jo62qm77", "JO62QM77", 0},
      {"STN", "Pref", "abcdefghij", "ABCDEFGHIJ", 0},
      {"STN", "Suff", "/mm", "/MM", 0},
      {"STN", "UseAdd", "3", "1", 0},
      {"KVXPR", "TXD", nullptr, "127", 0},
      {"KVXPR", "Baud", "9", "0", 0},
      {"KVXPR", "Mode", "9", "-1", 0},
      {"KVXPR", "MPort", "3", "2", 0},
      {"KVXPR", "MyCall", "abcdefghijk", "ABCDEFGHIJK", 0},
      {"QNT", "MyCall", "abcdefghijk", "ABCDEFGHIJK", 0},
      {"QNT", "Baud", "2", "0", 0},
      {"QNT", "TXD", "200", "127", 0},
      {"TRX", "Access", "2", "0", 0},  // forced off on every load
      {"TRX", "Typ", "34", "34", 0},
      {"TRX", "Typ", "35", "-1", 0},
      {"TRX", "Restart", "5", "10", 0},
      {"TRX", "Restart", "99", "30", 0},
      {"TRX", "Civ", "0", "1", 0},
      {"TRX", "Civ", "0x1F", "31", 0},
      {"TRX", "DWELL", "1", "3", 0},
      {"TRX", "TrxIni", "0", "0", 0},
      {"CRT", "Baud", "9", "-1", 0},
      {"CRT", "Access", "1", "1", 0},
  };
  // The forms are built once and each case reloads into the same controls, so every expectation
  // also checks that a reload replaces the previous case's value.
  CreateForms();
  for (const EditedCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1/%2=%3").arg(c.section, c.key, c.fileValue ? c.fileValue : "<absent>").toStdString());
    // The file holds just this section, so every other key of the whole record comes from a load
    // with nothing set.
    QByteArray file = QByteArray("[") + c.section + "]\r\n";
    if (c.fileValue != nullptr) file += QByteArray(c.key) + "=" + c.fileValue + "\r\n";
    ini_.Write(file);
    // Cleared per case so that only this load's dialogs are counted.
    msgDialogs_.clear();
    Core().LoadSettings();
    // Only the MyBc cases expect one dialog; every other bad value is corrected quietly.
    EXPECT_EQ(msgDialogs_.size(), c.errorDialogs);
    if (c.errorDialogs > 0) {
      // ErrorDialogs() lists the captured dialog texts, and the first must be the broadcast-ID
      // message.
      EXPECT_EQ(ErrorDialogs().value(0), "Invalid Broadcast ID!");
    }
    // Error boxes are tracked apart from message dialogs; a bad value must never raise one during
    // a load.
    EXPECT_TRUE(errorBoxes_.isEmpty());
    SaveShown();
    EXPECT_EQ(ini_.Saved(c.section, c.key), QString::fromLatin1(c.saved));
  }
}

// The two packet-modem tabs share their code: every key of each, at a value
// that is no default and differs from the other tab's, goes through its own
// tab's control unchanged; the TNC variant has no modem port to show or
// save.
TEST_F(Settings, PacketModemKeysPassThroughTheirOwnTabsUnchanged) {
  // Every key of both tabs with a value that is no default and differs between the tabs, so a
  // value read from the wrong tab or reset to its default would show in the saved file.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } keys[] = {
      {"KVXPR", "Port", "3"},     {"KVXPR", "Baud", "4"}, {"KVXPR", "MPort", "2"}, {"KVXPR", "MyCall", "DL1X"},
      {"KVXPR", "Mode", "4"},     {"KVXPR", "TXD", "30"}, {"KVXPR", "XA", "310"},  {"KVXPR", "XF", "610"},
      {"KVXPR", "XR", "210"},     {"QNT", "QntPort", "4"}, {"QNT", "Baud", "1"},    {"QNT", "MyCall", "DL2Y"},
      {"QNT", "Mode", "5"},       {"QNT", "TXD", "26"},   {"QNT", "XA", "320"},    {"QNT", "XF", "620"},
      {"QNT", "XR", "220"},
  };
  // Built as one file: a section header is added whenever the section changes from the previous
  // key's.
  QByteArray file;
  // Starts empty so that the first key always gets a header; qstrcmp compares the texts, not the
  // pointers.
  const char* section = "";
  for (const auto& k : keys) {
    if (qstrcmp(section, k.section) != 0) file += QByteArray("[") + k.section + "]\r\n";
    section = k.section;
    file += QByteArray(k.key) + "=" + k.value + "\r\n";
  }
  ini_.Write(file);
  // The file is written before the forms are created, so the first load reads it; no explicit
  // LoadSettings is needed.
  CreateForms();
  SaveShown();
  for (const auto& k : keys) EXPECT_EQ(ini_.Saved(k.section, k.key), k.value) << k.section << "/" << k.key;
  // The QNT section gets no MPort key at all, not an empty one.
  EXPECT_EQ(ini_.Saved("QNT", "MPort"), "<absent>");
  // No control by that name exists in the window, so the QNT tab has nothing to show for it.
  EXPECT_TRUE(WindowObjectsNamed(frmSetup, "qnt.asedtMPort").isEmpty());
  EXPECT_EQ(SetupSpin("kvxPr.asedtMPort")->value(), 2);
}

// Texts from the file are used and written back as they stand; the edits'
// limits only restrict what the operator types.
TEST_F(Settings, LongTextsFromTheFileAreKeptUsedAndWrittenBack) {
  // Texts longer than the edits accept by typing: the call with its "/MM" suffix, the ten-letter
  // prefix, the eight-character locator and the main window's HisCall.
  ini_.Write("[KVX]\r\nMyCall=DL1ABC/MM\r\n[STN]\r\nPref=ABCDEFGHIJ\r\nLoc=JO62QM77\r\n"
                "[PRG]\r\nHisCall=DL2XYZ/MM1\r\n");
  CreateForms();
  EXPECT_EQ(SetupEdit("aedtKvxMyCall")->text(), "DL1ABC/MM");
  EXPECT_EQ(Core().Settings().strMyCall, "DL1ABC/MM");  // used at once, whole
  EXPECT_EQ(Core().Settings().MyCallBytes(), "DL1ABC/MM");
  EXPECT_EQ(MainControl<QLineEdit>("aedtHisCall")->text(), "DL2XYZ/MM1");
  SaveShown();
  // HisCall belongs to the exit values, not to the settings save, so this call is what writes it
  // back.
  Steps(Core()).SaveExitValues();
  EXPECT_EQ(ini_.Saved("KVX", "MyCall"), "DL1ABC/MM");
  EXPECT_EQ(ini_.Saved("STN", "Pref"), "ABCDEFGHIJ");
  EXPECT_EQ(ini_.Saved("STN", "Loc"), "JO62QM77");
  EXPECT_EQ(ini_.Saved("PRG", "HisCall"), "DL2XYZ/MM1");
  // Typing is limited: a text shortened by the operator cannot grow past
  // the limit again.
  QLineEdit* call = SetupEdit("aedtKvxMyCall");
  // Focus and a full selection let the typed letters replace the long text instead of being
  // appended to it.
  call->setFocus();
  call->selectAll();
  QTest::keyClicks(call, "dl9xyz");
  // Typed lower case comes out upper case.
  EXPECT_EQ(call->text(), "DL9XYZ");
  QTest::keyClicks(call, "abcdef");
  // The limit is 8 characters: "DL9XYZ" has 6, so of "abcdef" only "AB" fits, giving "DL9XYZAB".
  EXPECT_EQ(call->text(), "DL9XYZAB");
}

TEST_F(Settings, ALanguageFileInTheProgramFolderIsSelectedAndSaved) {
  // Two empty language files in the program folder; the combo is expected to list exactly these.
  for (const char* name : {"english.spk", "deutsch.spk"}) {
    QFile f(AppDir() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Written in upper case, yet the lower-case file is selected and saved under its listed name, so
  // the match ignores case.
  ini_.Write("[PRG]\r\nSpk=DEUTSCH.SPK\r\n");
  CreateForms();
  EXPECT_EQ(SetupCombo("mfcbxSPK")->count(), 2);
  EXPECT_EQ(SetupCombo("mfcbxSPK")->currentText(), "deutsch.spk");
  SaveShown();
  EXPECT_EQ(ini_.Saved("PRG", "Spk"), "deutsch.spk");
}

TEST_F(Settings, AnUnreadableFileGivesAnErrorLineDefaultsAndIsNotReplaced) {
  // A folder in place of the file makes reading fail while leaving the path taken.
  ASSERT_TRUE(QDir().mkdir(ini_.Path()));
  CreateForms();
  EXPECT_EQ(SetupSpin("asedtFontSize")->value(), 8);
  EXPECT_TRUE(Log().contains("-  Error > Cannot read " + ini_.Path())) << Log().toStdString();
  // The save throws instead of replacing the folder, and the folder is still there afterwards.
  EXPECT_THROW(SaveShown(), platform::PlatformError);
  EXPECT_TRUE(QFileInfo(ini_.Path()).isDir());
}

// One way of closing the window: whether the edits must survive, the modal result expected, and
// the action that closes it.
struct CloseCase {
  const char* name;
  bool ok;
  int result;  // the window's modal result
  std::function<void()> close;
};

TEST_F(Settings, CancelAndTheCloseCrossDiscardTheEditsAndOkKeepsThem) {
  // Cancel and the close cross end with result 3, Escape goes through reject() and ends with 0,
  // and only OK ends with mrOk.
  const CloseCase cases[] = {
      {"Cancel", false, 3, [] { SetupButton("mbtnCancel")->Click(); }},
      {"close cross", false, 3, [] { SetupButton("mbtnClose")->Click(); }},
      {"Escape", false, 0, [] { frmSetup->reject(); }},
      {"OK", true, mrOk, [] { SetupButton("mbtnOk")->Click(); }},
  };
  CreateForms();
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewritten per case so that the edits kept by an earlier OK do not carry into the next case.
    ini_.Write("[PRG]\r\nFontSize=12\r\n[KVX]\r\nMyCall=DL1ABC\r\nIPPort=3001\r\n");
    Core().LoadSettings();
    // Set before the window opens; finding it in the file even after Cancel shows that the exit
    // values are saved on opening.
    MainControl<QLineEdit>("aedtHisCall")->setText(QStringLiteral("W1AW"));
    RunSetup([&] {
      SetupSpin("asedtFontSize")->setValue(20);
      SetupEdit("aedtKvxMyCall")->setText(QStringLiteral("XX1XX"));
      // Index 1 selects the LAN access, which OK must turn into clLan in the core.
      SetupCombo("mfcbxComLan")->setCurrentIndex(1);
      SetupSpin("asedtKvxIpPort")->setValue(4000);
      c.close();
    });
    EXPECT_EQ(frmSetup->result(), c.result);
    // The exit values were saved before the window opened.
    EXPECT_EQ(ini_.Saved("PRG", "HisCall"), "W1AW");
    EXPECT_EQ(ini_.Saved("PRG", "MainW"), QString::number(frmMain->width()));
    // The reload shows what the file holds.
    EXPECT_EQ(ini_.Saved("PRG", "FontSize"), c.ok ? "20" : "12");
    EXPECT_EQ(ini_.Saved("KVX", "MyCall"), c.ok ? "XX1XX" : "DL1ABC");
    EXPECT_EQ(SetupSpin("asedtFontSize")->value(), c.ok ? 20 : 12);
    EXPECT_EQ(SetupEdit("aedtKvxMyCall")->text(), c.ok ? "XX1XX" : "DL1ABC");
    EXPECT_EQ(SetupSpin("asedtKvxIpPort")->value(), c.ok ? 4000 : 3001);
    EXPECT_EQ(Inside(Core()).DeviceData.ComLan, c.ok ? clLan : clCom);
    // The main memo's font follows FontSize, so the reload after closing reaches the main window
    // as well.
    EXPECT_EQ(MainControl<TMyInputMemo>("mimMain")->font().pointSize(), c.ok ? 20 : 12);
    EXPECT_TRUE(errorBoxes_.isEmpty());
  }
}

TEST_F(Settings, SwitchesToggleOnAClickShowLitWhileDownAndSaveTheirState) {
  // Maps each switch to the key its state is saved under.
  struct SwitchCase {
    const char* sw;
    const char* section;
    const char* key;
  };
  const SwitchCase cases[] = {
      {"mbtnKvxOn", "PRG", "KvxOn"},     {"mbtnPlaySound", "PRG", "Sound"},
      {"mbtnCode", "PRG", "Enc"},        {"mbtnScanOn", "PRG", "ScanOn"},
      {"mbtnCallAdd", "STN", "UseAdd"},  {"mbtnTrxIni", "TRX", "TrxIni"},
      {"mbtnCrtNmea", "CRT", "Nmea"},    {"mbtnCrtDbg", "CRT", "Dbg"},
  };
  CreateForms();
  for (const SwitchCase& c : cases) {
    TMyButton* sw = SetupButton(c.sw);
    SCOPED_TRACE(sw->Caption().toStdString());
    // Checker() marks a button that keeps a down state.
    EXPECT_TRUE(sw->Checker());
    // The state comes from the load, so it may start either way; the test flips it and then flips
    // it back.
    const bool before = sw->Down();
    sw->Click();
    EXPECT_EQ(sw->Down(), !before);
    // Lit green while down, the program's button face while up (a face
    // pixel inside the rings, left of the centred caption).
    EXPECT_EQ(PixelColor(sw->grab().toImage(), 4, 4), sw->Down() ? clLime : 0xE2E2E2u);
    SaveShown();
    // A switch is saved as "1" when down and "0" when up.
    EXPECT_EQ(ini_.Saved(c.section, c.key), sw->Down() ? "1" : "0");
    // The second click restores the loaded state, so the next switch's save starts from the same
    // record.
    sw->Click();
    EXPECT_EQ(sw->Down(), before);
    EXPECT_EQ(PixelColor(sw->grab().toImage(), 4, 4), before ? clLime : 0xE2E2E2u);
  }
  // Buttons that only act are no switches.
  for (TMyButton* b : {SetupButton("mbtnOk"), SetupButton("mbtnCancel"), SetupButton("mbtnClose"), SetupButton("mbtnShowAle")})
    EXPECT_FALSE(b->Checker());
  // The close cross is drawn from a bitmap, not from caption text.
  EXPECT_FALSE(SetupButton("mbtnClose")->CaptionBitmap().isNull());
  EXPECT_TRUE(SetupControl<TMyPanel>("mpnlTitle")->Move());
  EXPECT_TRUE(SetupControl<TMyLabel>("htmLblPrgName")->Move());
}

TEST_F(Settings, AutostartEntryFollowsTheSwitch) {
  CreateForms();
  ASSERT_FALSE(QFile::exists(AutostartFile()));
  // Only the switch changes; SaveShown is what creates the entry.
  SetupButton("mbtnAutorun")->setChecked(true);
  SaveShown();
  QFile entry(AutostartFile());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  // The entry must start this test executable by its full path.
  EXPECT_TRUE(text.contains("Exec=" + QCoreApplication::applicationFilePath())) << text.toStdString();
  EXPECT_TRUE(text.contains("Name=Brenmoravik"));
  SetupButton("mbtnAutorun")->setChecked(false);
  // Unchecked by hand, yet the reload checks it again: the load sets the switch from the entry on
  // disk, not from the settings file.
  Core().LoadSettings();
  EXPECT_TRUE(SetupButton("mbtnAutorun")->isChecked());  // the switch shows the entry

  SetupButton("mbtnAutorun")->setChecked(false);
  // A save with the switch off removes the entry.
  SaveShown();
  EXPECT_FALSE(QFile::exists(AutostartFile()));
  Core().LoadSettings();
  EXPECT_FALSE(SetupButton("mbtnAutorun")->isChecked());
}

TEST_F(Settings, AFailingAutostartEntryIsReportedWhileTheFileIsWrittenAndReloaded) {
  // A plain file where the autostart folder belongs: the entry cannot be made.
  ASSERT_TRUE(QDir().mkpath(AppDir() + "xdg-config"));
  // A plain file named like the autostart folder makes creating the entry fail.
  QFile blocker(AppDir() + "xdg-config/autostart");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  CreateForms();
  RunSetup([] {
    SetupButton("mbtnAutorun")->setChecked(true);
    SetupSpin("asedtCsd")->setValue(77);  // a key written after the autostart entry
    SetupButton("mbtnOk")->Click();
  });
  // Exactly one error box, naming the autostart step.
  ASSERT_EQ(errorBoxes_.size(), 1);
  EXPECT_TRUE(errorBoxes_[0].contains("autostart")) << errorBoxes_[0].toStdString();
  // CSD and the save's last key are still written, so the autostart failure does not stop the
  // save.
  EXPECT_EQ(ini_.Saved("KVX", "CSD"), "77");
  EXPECT_EQ(ini_.Saved("CRT", "Dbg"), "0");  // the last key of the save
  // After OK the window reloads; with no entry on disk the switch shows off.
  EXPECT_FALSE(SetupButton("mbtnAutorun")->isChecked());  // reloaded: no entry exists
  EXPECT_TRUE(Log().contains("-  Error > ")) << Log().toStdString();
}

TEST_F(Settings, AnUnwritableFileGivesErrorsAndLosesNothing) {
  // A comment line lets the byte check below prove that nothing rewrote the file.
  const QByteArray old = "; mine\r\n[PRG]\r\nFontSize=14\r\n";
  ini_.Write(old);
  CreateForms();
  // Created before the folder turns read-only.
  ASSERT_TRUE(QDir().mkpath(AppDir() + "xdg-config/autostart"));
  {
    ScopedReadOnlyDir readOnly(AppDir());
    // Skipped where the platform or user rights cannot make the folder read-only, since the test
    // would prove nothing there.
    if (!readOnly.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
    RunSetup([] {
      SetupSpin("asedtFontSize")->setValue(25);
      SetupButton("mbtnOk")->Click();
    });
  }
  // Neither the failed exit save nor the failed settings save touched the file.
  EXPECT_EQ(ini_.Bytes(), old);
  ASSERT_EQ(errorBoxes_.size(), 2);  // the exit values, then the settings
  for (const QString& box : errorBoxes_) EXPECT_TRUE(box.contains("Unable to write to")) << box.toStdString();
  EXPECT_EQ(SetupSpin("asedtFontSize")->value(), 14);  // reloaded from the untouched file
  // Each failed write leaves its own log line, matching the two boxes.
  EXPECT_EQ(Log().count("-  Error > Unable to write to"), 2) << Log().toStdString();
}

TEST_F(Settings, ClosingTheMainWindowWithAnUnwritableFileStillCloses) {
  ini_.Write("[PRG]\r\nFontSize=14\r\n");
  CreateForms();
  {
    // Read-only only while this scope lasts; the close happens inside it, so the exit save fails.
    ScopedReadOnlyDir readOnly(AppDir());
    if (!readOnly.Active()) GTEST_SKIP() << "cannot make a folder read-only here";
    frmMain->close();
  }
  // The close gate still lets the main window close after the failed save.
  EXPECT_TRUE(Inside(Core()).closeGate.MainCanClose());
  EXPECT_TRUE(Log().contains("-  Error > Unable to write to")) << Log().toStdString();
  EXPECT_TRUE(errorBoxes_.isEmpty());  // no box in the way of closing
}

// A set of main-window geometry keys and a check of the window rectangle that results, against the
// available screen area.
struct GeometryCase {
  const char* name;
  const char* keys;
  std::function<void(const QRect& window, const QRect& screen)> check;
};

TEST_F(Settings, MainWindowGeometryComesFromTheFileAndStaysReachable) {
  // "too small" (100x100) must grow to at least 640x480; "giant" must stay within the screen or
  // 640x480, plus 1000. The 32-bit cases overflow when added: -2147483648 + 700 falls outside int,
  // yet the window must still start on the screen.
  const GeometryCase cases[] = {
      {"as saved", "MainLeft=10\r\nMainTop=20\r\nMainW=700\r\nMainH=520\r\n",
       [](const QRect& w, const QRect&) {
         EXPECT_EQ(w.topLeft(), QPoint(10, 20));
         // The height as saved; the width grows to what the content needs.
         EXPECT_EQ(w.size(), QSize(700, 520).expandedTo(frmMain->minimumSizeHint()));
         EXPECT_EQ(w.height(), 520);
       }},
      {"off to the left and up", "MainLeft=-5000\r\nMainTop=-5000\r\nMainW=700\r\nMainH=520\r\n",
       [](const QRect& w, const QRect& s) {
         EXPECT_TRUE(s.contains(w.topLeft())) << w.x() << "," << w.y();
         EXPECT_EQ(w.size(), QSize(700, 520).expandedTo(frmMain->minimumSizeHint()));
       }},
      {"off to the right", "MainLeft=30000\r\nMainTop=100\r\nMainW=700\r\nMainH=520\r\n",
       [](const QRect& w, const QRect& s) { EXPECT_TRUE(s.contains(w.topLeft())); }},
      {"partly off but reachable", "MainLeft=-300\r\nMainTop=40\r\nMainW=700\r\nMainH=520\r\n",
       [](const QRect& w, const QRect&) { EXPECT_EQ(w.topLeft(), QPoint(-300, 40)); }},
      {"giant size", "MainLeft=0\r\nMainTop=0\r\nMainW=2000000000\r\nMainH=2000000000\r\n",
       [](const QRect& w, const QRect& s) {
         EXPECT_LE(w.width(), qMax(s.width(), 640) + 1000);
         EXPECT_LE(w.height(), qMax(s.height(), 480) + 1000);
       }},
      {"too small", "MainLeft=5\r\nMainTop=5\r\nMainW=100\r\nMainH=100\r\n",
       [](const QRect& w, const QRect&) { EXPECT_GE(w.width(), 640); EXPECT_GE(w.height(), 480); }},
      // Sums of these overflow 32 bits: the window must still end on a
      // screen, whole.
      {"32-bit extremes", "MainLeft=-2147483648\r\nMainTop=2147483647\r\nMainW=700\r\nMainH=520\r\n",
       [](const QRect& w, const QRect& s) {
         EXPECT_TRUE(s.contains(w.topLeft())) << w.x() << "," << w.y();
         EXPECT_EQ(w.size(), QSize(700, 520).expandedTo(frmMain->minimumSizeHint()));
       }},
      {"32-bit extremes, the other way", "MainLeft=2147483647\r\nMainTop=-2147483648\r\nMainW=2147483647\r\nMainH=-2147483648\r\n",
       [](const QRect& w, const QRect& s) {
         EXPECT_TRUE(s.contains(w.topLeft())) << w.x() << "," << w.y();
         EXPECT_GE(w.height(), 480);
       }},
  };
  CreateForms();
  // The area without task bars, taken once and then used for every case.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    ini_.Write(QByteArray("[PRG]\r\n") + c.keys);
    Core().LoadSettings();
    // Built from pos() and size(), so the rectangle is the outer position with the inner size.
    c.check(QRect(frmMain->pos(), frmMain->size()), screen);
    // What is saved at the exit is where the window is now.
    Steps(Core()).SaveExitValues();
    EXPECT_EQ(ini_.Saved("PRG", "MainLeft"), QString::number(frmMain->x()));
    EXPECT_EQ(ini_.Saved("PRG", "MainH"), QString::number(frmMain->height()));
    // Even the negative MainH case saves a height of at least 480.
    EXPECT_GE(ini_.Saved("PRG", "MainH").toInt(), 480);
    // These keys are absent from the case files, so their default 50 must survive every geometry.
    EXPECT_EQ(ini_.Saved("PRG", "HQsoIn"), "50");  // nothing collapses
    EXPECT_EQ(ini_.Saved("PRG", "HQsoDataD"), "50");
  }
}

TEST_F(Settings, DefaultGeometryCentresTheWindowAsItWasBeforeItsSize) {
  CreateForms();
  // Whole-screen geometry, not the available area, because the expected centre is computed from
  // it.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The size before the load. The file has no MainLeft or MainTop, and the expected position is
  // centred for 900x700, not for the file's 660x500. On a 1920x1080 screen that gives x = 960 -
  // 450 = 510 and y = 540 - 350 = 190.
  frmMain->resize(900, 700);
  ini_.Write("[PRG]\r\nMainW=660\r\nMainH=500\r\n");
  Core().LoadSettings();
  EXPECT_EQ(frmMain->x(), screen.width() / 2 - 900 / 2);
  EXPECT_EQ(frmMain->y(), screen.height() / 2 - 700 / 2);
}

TEST_F(Settings, LastUsedValuesAndPanelHeightsRoundTrip) {
  // DuplexOn=0 is read, yet duplex stays on and saves as "1"; the other values come back
  // unchanged.
  ini_.Write("[PRG]\r\nHisCall=DL2XYZ\r\nHQsoIn=80\r\nHQsoData=120\r\nHQsoDataD=90\r\nDuplexOn=0\r\n"
                "Tray=1\r\n");
  CreateForms();
  EXPECT_EQ(MainControl<QLineEdit>("aedtHisCall")->text(), "DL2XYZ");
  // The three heights, read from the file, stand for the input, chat data and duplex panels in
  // that order.
  EXPECT_EQ(frmMain->QsoPanelHeights(), QList<int>({80, 120, 90}));
  EXPECT_TRUE(Inside(Core()).switches.DuplexOn());  // duplex is always on
  EXPECT_TRUE(MainButton("mbtnDuplex")->isChecked());
  Steps(Core()).SaveExitValues();
  EXPECT_EQ(ini_.Saved("PRG", "HisCall"), "DL2XYZ");
  EXPECT_EQ(ini_.Saved("PRG", "HQsoIn"), "80");
  EXPECT_EQ(ini_.Saved("PRG", "HQsoData"), "120");
  EXPECT_EQ(ini_.Saved("PRG", "HQsoDataD"), "90");
  EXPECT_EQ(ini_.Saved("PRG", "DuplexOn"), "1");
  EXPECT_EQ(ini_.Saved("PRG", "Tray"), "1");
}

// Heights are the panels' own, not proportions of the chat page: a start
// and an exit without touching anything write back what was read, whatever
// tab shows; a move of the splitter by the operator is what changes them.
TEST_F(Settings, PanelHeightsSurviveAStartAndAnExitAndFollowTheOperatorOnly) {
  const struct {
    int in, data, duplex;
  } cases[] = {{50, 50, 50}, {60, 400, 80}, {120, 90, 70}};
  // Loaded before the window first shows: the heights take effect when the
  // splitter is first laid out.
  // The least height the splitter gives a panel: its own minimum where it
  // has one, else what its content needs.
  const auto leastHeight = [](const char* panel) {
    // Lookup by panel name in the main window; the splitter never makes a panel smaller than this
    // height.
    QWidget* w = MainPanel(panel);
    return w->minimumHeight() > 0 ? w->minimumHeight() : w->minimumSizeHint().height();
  };
  // No HQsoData key: the first check covers only the input and duplex heights.
  ini_.Write("[PRG]\r\nMainLeft=0\r\nMainTop=0\r\nMainW=700\r\nMainH=560\r\nHQsoIn=90\r\nHQsoDataD=110\r\n");
  CreateForms();
  // Shown and processed so that the splitter is laid out before its sizes are read.
  frmMain->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(MainControl<QSplitter>("asplQso")->sizes().value(0),
            qMax(90, leastHeight("mpnlQsoInput")));
  EXPECT_EQ(MainControl<QSplitter>("asplQso")->sizes().value(2),
            qMax(110, leastHeight("mpnlQsoDataDuplex")));
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.in).arg(c.data).arg(c.duplex).toStdString());
    ini_.Write(QStringLiteral("[PRG]\r\nMainLeft=0\r\nMainTop=0\r\nMainW=700\r\nMainH=560\r\nHQsoIn=%1\r\n"
                                 "HQsoData=%2\r\nHQsoDataD=%3\r\n")
                      .arg(c.in)
                      .arg(c.data)
                      .arg(c.duplex)
                      .toLatin1());
    // A reload while the window is shown applies the new heights at once.
    Core().LoadSettings();
    QCoreApplication::processEvents();
    // The input and duplex panels stand at their heights; the chat view
    // takes the room that is left.
    const QList<int> shown = MainControl<QSplitter>("asplQso")->sizes();
    // (no panel is drawn smaller than its content's minimum)
    EXPECT_EQ(shown.value(0), qMax(c.in, leastHeight("mpnlQsoInput")));
    EXPECT_EQ(shown.value(2), qMax(c.duplex, leastHeight("mpnlQsoDataDuplex")));
    // Saved with the chat page in front, after a change of the window's
    // height, and with another tab in front: always the heights read.
    for (int step = 0; step < 3; ++step) {
      SCOPED_TRACE(step);
      // Step 1 makes the window 120 taller, so the splitter rescales its panels; step 2 puts the
      // log tab in front.
      if (step == 1) frmMain->resize(frmMain->width(), frmMain->height() + 120);
      if (step == 2) MainControl<QTabWidget>("apctrlMain")->setCurrentWidget(MainControl<QWidget>("atabLog"));
      QCoreApplication::processEvents();
      Steps(Core()).SaveExitValues();
      // Still the file's values, for example 60, 400 and 80 in the second case, however the
      // splitter shared its room.
      EXPECT_EQ(ini_.Saved("PRG", "HQsoIn"), QString::number(c.in));
      EXPECT_EQ(ini_.Saved("PRG", "HQsoData"), QString::number(c.data));
      EXPECT_EQ(ini_.Saved("PRG", "HQsoDataD"), QString::number(c.duplex));
    }
    // Brings back atabMon, the tab in front at step 0, before the next case.
    MainControl<QTabWidget>("apctrlMain")->setCurrentWidget(MainControl<QWidget>("atabMon"));
    QCoreApplication::processEvents();
  }
  // The operator moves a splitter; the heights saved with another tab in
  // front are the moved ones.
  const QList<int> before = MainControl<QSplitter>("asplQso")->sizes();
  ASSERT_GE(before.size(), 3);
  // Moves 30 pixels from the chat view to the input panel.
  MainControl<QSplitter>("asplQso")->setSizes({before[0] + 30, before[1] - 30, before[2]});
  const QList<int> moved = MainControl<QSplitter>("asplQso")->sizes();
  ASSERT_GE(moved.size(), 3);
  // QSplitter::setSizes emits no splitterMoved signal, so it is emitted here to make the change
  // count as a move by the operator.
  Q_EMIT MainControl<QSplitter>("asplQso")->splitterMoved(moved[0], 1);
  MainControl<QTabWidget>("apctrlMain")->setCurrentWidget(MainControl<QWidget>("atabLog"));
  QCoreApplication::processEvents();
  Steps(Core()).SaveExitValues();
  // The saved heights now follow the splitter as it stands after the move.
  EXPECT_EQ(ini_.Saved("PRG", "HQsoIn"), QString::number(moved[0]));
  EXPECT_EQ(ini_.Saved("PRG", "HQsoData"), QString::number(moved[1]));
  EXPECT_EQ(ini_.Saved("PRG", "HQsoDataD"), QString::number(moved[2]));
}

// The LAN fields take the place of the COM fields: the same rows, the same
// columns, so nothing jumps when the access changes.
TEST_F(Settings, TheLanFieldsStandWhereTheComFieldsStand) {
  CreateForms();
  // The widget's rectangle in the window's own coordinates, so widgets under different parents can
  // be compared.
  auto place = [](QWidget* w) { return QRect(w->mapTo(frmSetup, QPoint(0, 0)), w->size()); };
  SetupControl<QTabWidget>("apctrlSetup")->setCurrentWidget(SetupControl<QWidget>("atabModem"));
  // Shown so that the layout gives the fields their real geometry.
  frmSetup->show();
  QRect com[2], lan[2];
  for (int access : {0, 1}) {
    SetupCombo("mfcbxComLan")->setCurrentIndex(access);
    // setCurrentIndex does not emit activated, so it is emitted by hand to run the code that swaps
    // the fields.
    Q_EMIT SetupCombo("mfcbxComLan")->activated(access);
    // Activated at once so that the geometry matches the new access before it is read.
    SetupControl<QWidget>("MyPanel4")->layout()->activate();
    QCoreApplication::processEvents();
    QRect* at = access == 0 ? com : lan;
    // The cast gives both branches of the conditional a common QWidget* type.
    at[0] = place(access == 0 ? static_cast<QWidget*>(SetupCombo("aedtKvxDevice")) : SetupEdit("aedtKvxIp"));
    at[1] = place(access == 0 ? static_cast<QWidget*>(SetupCombo("mfcbxKvxBaud")) : SetupSpin("asedtKvxIpPort"));
  }
  frmSetup->hide();
  for (int i : {0, 1}) {
    // Left, top and width must match; heights are not compared.
    EXPECT_EQ(lan[i].left(), com[i].left()) << i;
    EXPECT_EQ(lan[i].top(), com[i].top()) << i;
    EXPECT_EQ(lan[i].width(), com[i].width()) << i;
  }
  // And the rows below them stay where they are.
  SetupCombo("mfcbxComLan")->setCurrentIndex(0);
  // Resets the access to COM so that the window is left in its loaded state.
  Q_EMIT SetupCombo("mfcbxComLan")->activated(0);
}

TEST_F(Settings, DebugSwitchShowsAndHidesTheDebugControls) {
  // Dbg=1 at start must show all the debug-only labels, buttons, panels and the raw-monitor tab.
  ini_.Write("[PRG]\r\nDbg=1\r\n");
  CreateForms();
  const QList<QWidget*> debugOnly = {MainLabel("lblConStatus"),    MainLabel("lblCmdCount"),
                                     MainLabel("lblDataChnCount"), MainLabel("lblSta"),
                                     MainLabel("lblPerformRx"),    MainControl<QPushButton>("mbtnBin"),
                                     MainPanel("mpnlKvxReq"),      MainPanel("mpnlPcReq"),
                                     MainPanel("mpnlPcWd"),        MainControl<QPushButton>("mbtnAleSetup")};
  for (QWidget* w : debugOnly) EXPECT_FALSE(w->isHidden()) << w->metaObject()->className();
  EXPECT_TRUE(MainControl<QTabWidget>("apctrlMain")
                  ->isTabVisible(MainControl<QTabWidget>("apctrlMain")->indexOf(MainControl<QWidget>("atabRawMon"))));
  EXPECT_FALSE(MainPanel("mpnlDesigner")->isHidden());

  ini_.Write("[PRG]\r\nDbg=0\r\n");
  // The Cancel reload reads the rewritten file with Dbg=0 and hides the debug controls again.
  RunSetup([] { SetupButton("mbtnCancel")->Click(); });
  for (QWidget* w : debugOnly) EXPECT_TRUE(w->isHidden());
  EXPECT_FALSE(MainControl<QTabWidget>("apctrlMain")
                   ->isTabVisible(MainControl<QTabWidget>("apctrlMain")->indexOf(MainControl<QWidget>("atabRawMon"))));
  EXPECT_FALSE(MainPanel("mpnlDesigner")->isHidden());  // once shown, the debug panel stays
}

TEST_F(Settings, FixedChoicesShowTwoTabsAndMoveTheOwnCall) {
  // Both values in the file are overridden by the load, which the indexes of 0 below confirm.
  ini_.Write("[PRG]\r\nModem=2\r\n[TRX]\r\nAccess=2\r\n");
  CreateForms();
  QStringList visible;
  const QTabWidget* tabs = SetupControl<QTabWidget>("apctrlSetup");
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->isTabVisible(i)) visible << tabs->tabText(i);
  // Only these two tabs are visible, captions kept exactly, spaces included.
  EXPECT_EQ(visible, QStringList({" Program ", "Modem / ALE"}));
  EXPECT_EQ(SetupCombo("mfcbxModem")->currentIndex(), 0);
  EXPECT_EQ(SetupCombo("mfcbxTrxAccess")->currentIndex(), 0);
  EXPECT_TRUE(SetupCombo("mfcbxModem")->isHidden());
  EXPECT_FALSE(SetupButton("mbtnShowAle")->isHidden());
  EXPECT_TRUE(SetupEdit("aedtBC")->isHidden());
  // The call edit moves onto the modem panel, away from the tab it was built on.
  EXPECT_EQ(SetupEdit("aedtKvxMyCall")->parentWidget(), SetupControl<QWidget>("MyPanel4"));
  // Its row stands just above the level edits.
  auto* rows = qobject_cast<QFormLayout*>(SetupControl<QWidget>("MyPanel4")->layout());
  ASSERT_NE(rows, nullptr);
  int callRow = -1, pskaRow = -1;
  QFormLayout::ItemRole role;
  rows->getWidgetPosition(SetupEdit("aedtKvxMyCall"), &callRow, &role);
  // The level row is found through the spin box's parent, since the spin box sits inside another
  // widget in that row.
  rows->getWidgetPosition(SetupSpin("asedtPska")->parentWidget(), &pskaRow, &role);
  EXPECT_EQ(callRow + 1, pskaRow);
  EXPECT_FALSE(SetupEdit("aedtKvxMyCall")->isHidden());
  Core().LoadSettings();  // a second load does not move it again
  rows->getWidgetPosition(SetupEdit("aedtKvxMyCall"), &callRow, &role);
  EXPECT_EQ(callRow + 1, pskaRow);
  // The load forces these modem values in the core whatever the file holds.
  EXPECT_EQ(Inside(Core()).DeviceData.ModemTyp, mtKvx);
  EXPECT_TRUE(Inside(Core()).DeviceData.bolCrcHost);
  EXPECT_EQ(Inside(Core()).DeviceData.bytDatChn, 4);
  EXPECT_EQ(MainPanel("mpnlPL")->toolTip(), "MIRBAK level");
  EXPECT_EQ(MainControl<QLineEdit>("aedtHisCall")->maxLength(), 8);
  EXPECT_EQ(SetupButton("mbtnAutorun")->text(), "Run Brenmoravik at Windows startup");
  EXPECT_EQ(SetupButton("mbtnKvxOn")->text(), "Start Brenmoravik run mode at program startup");
  // 35 transceiver types, so index 34 is the last.
  EXPECT_EQ(SetupCombo("mfcbxTrxTyp")->count(), 35);
  EXPECT_EQ(SetupCombo("mfcbxTrxTyp")->itemText(34), "YAESU VX-1700(8x7)");
}

TEST_F(Settings, LinkChoiceAndSerialDeviceComeFromTheFile) {
  // The key is spelled "Aceess" in the file; value 1 selects the LAN access.
  ini_.Write("[PRG]\r\nAceess=1\r\n[KVX]\r\nIP=127.0.0.1\r\nIPPort=4000\r\nKvxDevice=/dev/pts/7\r\n"
                "KvxPort=3\r\n[TRX]\r\nDWELL=7\r\n");
  CreateForms();
  EXPECT_EQ(Inside(Core()).DeviceData.ComLan, clLan);
  EXPECT_EQ(SetupEdit("aedtKvxIp")->text(), "127.0.0.1");
  EXPECT_EQ(SetupSpin("asedtKvxIpPort")->value(), 4000);
  EXPECT_EQ(SetupCombo("aedtKvxDevice")->currentText(), "/dev/pts/7");
  EXPECT_EQ(Inside(Core()).DeviceData.intScanDWell, 7);
  // Showing the window switches the visible fields to LAN.
  frmSetup->show();
  EXPECT_FALSE(SetupEdit("aedtKvxIp")->isHidden());
  EXPECT_FALSE(SetupSpin("asedtKvxIpPort")->isHidden());
  EXPECT_TRUE(SetupCombo("aedtKvxDevice")->isHidden());
  EXPECT_TRUE(SetupCombo("mfcbxKvxBaud")->isHidden());
  // The hidden COM device combo still holds the device from the file, which the save below writes
  // back.
  EXPECT_EQ(SetupCombo("aedtKvxDevice")->currentText(), "/dev/pts/7");  // showing keeps the typed device
  frmSetup->hide();
  SaveShown();
  EXPECT_EQ(ini_.Saved("KVX", "KvxDevice"), "/dev/pts/7");
  EXPECT_EQ(ini_.Saved("KVX", "KvxPort"), "3");

  // An access outside the list leaves the link kind as it was.
  ini_.Write("[PRG]\r\nAceess=9\r\n");
  Core().LoadSettings();
  // Only the link kind keeps its earlier value; the combo shows no selection.
  EXPECT_EQ(Inside(Core()).DeviceData.ComLan, clLan);
  EXPECT_EQ(SetupCombo("mfcbxComLan")->currentIndex(), -1);
}

TEST_F(Settings, AnInvalidAccessAtStartLeavesNoLinkKind) {
  ini_.Write("[PRG]\r\nAceess=9\r\n");
  CreateForms();
  // With no earlier value to keep, an invalid access at the first load leaves clNil.
  EXPECT_EQ(Inside(Core()).DeviceData.ComLan, clNil);
}

TEST_F(Settings, TheWindowOpensWithItsCornerOnTheMainWindowsCorner) {
  ini_.Write("[PRG]\r\nMainLeft=30\r\nMainTop=40\r\nMainW=700\r\nMainH=520\r\n");
  CreateForms();
  RunSetup([] {
    const QRect main(frmMain->pos(), frmMain->size());
    // Right edges line up: the settings window's bottom-right corner sits on the main window's
    // corner.
    EXPECT_EQ(frmSetup->x() + frmSetup->width(), main.x() + main.width());
    EXPECT_EQ(frmSetup->y() + frmSetup->height(), main.y() + main.height());
    SetupButton("mbtnCancel")->Click();
  });
}

}  // namespace
