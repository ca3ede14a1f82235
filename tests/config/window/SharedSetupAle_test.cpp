#include "config/window/SharedSetupAle.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "config/ale/AleScript.h"
#include "config/ale/AleTransfer.h"
#include "config/window/SharedAleScriptEdit.h"
#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyFlatCombobox.h"
#include "foundation/controls/WindowTools.h"
#include "platform/Cp1252.h"
#include "platform/Platform.h"
#include "support/AppFixture.h"
#include "support/QtPrinters.h"
#include "support/SettingsIniFiles.h"
#include "support/WindowControls.h"

namespace {

// The model's errors in the error box, as the program shows them.
void ErrorBox(const QString& message) { ShowErrorBox(message); }

// A window on a setup of its own, with the transfer into the modem over
// that setup: what the program's owner of the setup keeps beside it.
struct AleWindowOnASetup {
  TAleSetup setup{ErrorBox};
  TAleSetupAccess access{setup};
  TfrmSharedSetupAle window{setup};
};

// The ALE setup window on a settings_ale.ini in a temporary program
// folder; plain message boxes are recorded like the error boxes.
class AleWindow : public AppDirFixture {
 protected:
  void SetUp() override {
    AppDirFixture::SetUp();
    platform::SetShowMessageHandler([this](const QString& text) { plainBoxes_ << text; });
    w = std::make_unique<TfrmSharedSetupAle>(setup_);
    w->show();
  }
  void TearDown() override {
    w.reset();
    platform::SetShowMessageHandler({});
    AppDirFixture::TearDown();
  }

  const SettingsIniFile ini_{AppDir(), QStringLiteral("settings_ale.ini")};
  QString File() const { return ini_.Path(); }
  void WriteSettings(const QByteArray& bytes) { ini_.Write(bytes); }
  QString Saved(const char* section, const char* key) const { return ini_.Saved(section, key); }

  // A setup with channels 0..2, own calls in slots 0 and 4 (MyCall DL1XYZ),
  // three other calls and net 0 "ALPHA" with DL1XYZ and OK2BBB.
  void LoadReference() {
    WriteSettings(
        "[SETUP]\r\nSAP=1\r\nID=77\r\n"
        "[PARA]\r\nAleOn=1\r\nAleScanOn=1\r\nAleSounding=0\r\nAleOff=1\r\n"
        "ChnPos_0=0\r\nChnFre_0=3000000\r\nChnPos_1=1\r\nChnFre_1=3500000\r\nChnGrpId_1=7\r\n"
        "ChnPos_2=2\r\nChnFre_2=4000000\r\nChnCnt=3\r\n"
        "OthCnt=3\r\nOthCall_0=OE3AAA\r\nOthCall_1=OK2BBB\r\nOthCallWrt_1=500\r\n"
        "OthCall_2=HB9CCC\r\nOthCallTt_2=60\r\nOthCallWrt_2=1200\r\n"
        "OwnPos_0=0\r\nOwnCall_0=DL1ABC\r\nOwnPos_1=4\r\nOwnCall_1=DL1XYZ\r\nOwnCnt=2\r\n"
        "MyCall=DL1XYZ\r\nGroup=5\r\n"
        "NetCnt=2\r\nNetPara_0=ALPHA DL1XYZ @@@ OK2BBB\r\nNetPara_1=\r\nNetPara_2=\r\n"
        "AdvCnt=2\r\nAdvLine_0=; keep\r\nAdvLine_1=ale timeout 30\r\n"
        "[TRX]\r\nTyp=4\r\nBaud=4\r\nCiv=112\r\nVfo=0\r\nLevel=0\r\n");
    access_.LoadSetup(File(), QStringLiteral("QOVKVX"));
  }

  QStringList Lines(const QListWidget* list) const {
    QStringList l;
    for (int i = 0; i < list->count(); ++i) l << list->item(i)->text();
    return l;
  }
  // The window's controls by their names.
  template <class T>
  T* Control(const char* name) const {
    return WindowControl<T>(w.get(), name);
  }
  TMyButton* Button(const char* name) const { return Control<TMyButton>(name); }
  QListWidget* List(const char* name) const { return Control<QListWidget>(name); }
  QLineEdit* Edit(const char* name) const { return Control<QLineEdit>(name); }
  TMyFlatCombobox* Combo(const char* name) const { return Control<TMyFlatCombobox>(name); }
  // A net tab's list or button: its name and the net's number.
  QListWidget* NetList(const char* prefix, int net) const {
    return List((QByteArray(prefix) + QByteArray::number(net)).constData());
  }
  TMyButton* NetButton(const char* prefix, int net) const {
    return Button((QByteArray(prefix) + QByteArray::number(net)).constData());
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static void Click(TMyButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); }

  // Shows the window modally; `whileOpen` runs inside and should close it.
  // A window left open is closed after a few seconds.
  int RunModal(const std::function<void()>& whileOpen) {
    w->hide();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] {
      if (QWidget* m = QApplication::activeModalWidget()) m->close();
      if (w->isVisible()) w->reject();
    });
    QTimer::singleShot(0, w.get(), [&] {
      guard.start(5000);
      whileOpen();
    });
    const int result = w->ShowModal();
    guard.stop();
    return result;
  }

  // The setup the window edits and the modem start's access to it; both
  // outlive the window.
  TAleSetup setup_{ErrorBox};
  TAleSetupAccess access_{setup_};
  std::unique_ptr<TfrmSharedSetupAle> w;
  QStringList plainBoxes_;
};

TEST_F(AleWindow, ShowsTheLoadedFileWithNoLineSelected) {
  LoadReference();
  EXPECT_TRUE(Button("mbtnAleOn")->Down());
  EXPECT_TRUE(Button("mbtnAleScanOn")->Down());
  EXPECT_FALSE(Button("mbtnAleSounding")->Down());
  EXPECT_TRUE(Button("mbtnAleOff")->Down());
  ASSERT_EQ(List("lbxChn")->count(), 100);
  EXPECT_EQ(List("lbxChn")->item(1)->text(), "(01)  3500000   7");
  EXPECT_EQ(List("lbxChn")->item(3)->text(), "(03)        0   1");
  EXPECT_EQ(Lines(List("lbxOwnCalls")).mid(3, 2), QStringList({"(03) ", "(04) DL1XYZ"}));
  EXPECT_EQ(Lines(List("lbxOthCalls")), QStringList({"(00) OE3AAA", "(01) OK2BBB", "(02) HB9CCC"}));
  EXPECT_EQ(Combo("mfcbxMyCalls")->currentText(), "DL1XYZ");
  EXPECT_EQ(Combo("mfcbxMyCalls")->count(), 2);
  EXPECT_EQ(Edit("aedtGroup")->text(), "5");
  EXPECT_EQ(Control<QPlainTextEdit>("memAdvPara")->toPlainText(), "; keep\nale timeout 30");
  EXPECT_EQ(Combo("mfcbxTrxTyp")->currentText(), "ICOM CIV (2) IC-7200");
  EXPECT_EQ(Combo("mfcbxTrxBaud")->currentText(), "19200");
  EXPECT_EQ(Control<QSpinBox>("asedtIcomAdr_")->value(), 0x70);
  EXPECT_EQ(Control<QTabWidget>("apctrlDynNet")->count(), 3);
  EXPECT_EQ(Control<QTabWidget>("apctrlDynNet")->tabText(0), "ALPHA");
  EXPECT_EQ(Control<QTabWidget>("apctrlDynNet")->tabText(1), "Net1");
  EXPECT_EQ(Lines(NetList("lbxAleDymNetNet", 0)).mid(0, 3), QStringList({"(0) DL1XYZ", "(1) ", "(2) OK2BBB"}));
  EXPECT_EQ(Lines(NetList("lbxAleDymNetAva", 2)), QStringList({"DL1XYZ", "OE3AAA", "OK2BBB", "HB9CCC"}));
  for (QListWidget* l : w->findChildren<QListWidget*>()) EXPECT_EQ(l->currentRow(), -1) << l->objectName().toStdString();
  EXPECT_EQ(w->worAleSetupId, 77);
  EXPECT_TRUE(w->bolAleSap);
  EXPECT_EQ(Control<QTabWidget>("apctrlMain")->tabText(0), "Main");
  EXPECT_EQ(Control<QTabWidget>("apctrlMain")->currentWidget(), Control<QWidget>("atabMain"));
}

// Every kind of edit, made through the controls, reaches the model and, with
// OK, the file.
TEST_F(AleWindow, EditsThroughTheControlsReachTheFileWithOk) {
  LoadReference();
  const int result = RunModal([this] {
    Click(Button("mbtnAleSounding"));
    Click(Button("mbtnAleOff"));
    Combo("mfcbxTrxTyp")->setCurrentIndex(8);
    Combo("mfcbxTrxVfo")->setCurrentIndex(1);
    Combo("mfcbxTrxLevel")->setCurrentIndex(1);
    Combo("mfcbxTrxBaud")->setCurrentIndex(3);

    List("lbxChn")->setCurrentRow(5);
    Type(Edit("aedtFreq"), QStringLiteral("7044000"));
    Type(Edit("aedtChnGroupId"), QStringLiteral("9"));
    Click(Button("mbtnChnStore"));

    List("lbxOwnCalls")->setCurrentRow(7);
    Type(Edit("aedtOwnCall"), QStringLiteral("dl2new"));
    Click(Button("mbtnOwnCallStore"));
    Combo("mfcbxMyCalls")->setCurrentIndex(Combo("mfcbxMyCalls")->findText(QStringLiteral("DL2NEW")));
    Type(Edit("aedtGroup"), QStringLiteral("42"));

    Type(Edit("aedtOthCall"), QStringLiteral("ea4ddd"));
    Type(Edit("aedtOthTt"), QStringLiteral("100"));
    Type(Edit("aedtOthWrt"), QStringLiteral("3000"));
    Click(Button("mbtnOthCallStore"));

    NetList("lbxAleDymNetAva", 1)->setCurrentRow(2);  // DL2NEW (the MyCall), OE3AAA, OK2BBB, ...
    Click(NetButton("mbtnAleDymMove", 1));

    Control<QPlainTextEdit>("memAdvPara")->setPlainText(QStringLiteral("ale lqa 1\n; note"));
    Click(Button("mbtnOk"));
  });
  ASSERT_EQ(result, mrOk);
  setup_.SaveSetup(File());

  EXPECT_EQ(Saved("SETUP", "SAP"), "0");
  EXPECT_EQ(Saved("SETUP", "ID"), "<absent>");
  EXPECT_EQ(Saved("PARA", "AleOn"), "1");
  EXPECT_EQ(Saved("PARA", "AleSounding"), "1");
  EXPECT_EQ(Saved("PARA", "AleOff"), "0");
  EXPECT_EQ(Saved("PARA", "ChnCnt"), "4");
  EXPECT_EQ(Saved("PARA", "ChnPos_3"), "5");
  EXPECT_EQ(Saved("PARA", "ChnFre_3"), "7044000");
  EXPECT_EQ(Saved("PARA", "ChnGrpId_3"), "9");
  EXPECT_EQ(Saved("PARA", "OwnPos_2"), "7");
  EXPECT_EQ(Saved("PARA", "OwnCall_2"), "DL2NEW");
  EXPECT_EQ(Saved("PARA", "MyCall"), "DL2NEW");
  EXPECT_EQ(Saved("PARA", "Group"), "42");
  EXPECT_EQ(Saved("PARA", "OthCnt"), "4");
  EXPECT_EQ(Saved("PARA", "OthCall_3"), "EA4DDD");
  EXPECT_EQ(Saved("PARA", "OthCallTt_3"), "100");
  EXPECT_EQ(Saved("PARA", "OthCallWrt_3"), "3000");
  EXPECT_EQ(Saved("PARA", "NetPara_1"), "Net1 OK2BBB");
  EXPECT_EQ(Saved("PARA", "AdvCnt"), "2");
  EXPECT_EQ(Saved("PARA", "AdvLine_1"), "; note");
  EXPECT_EQ(Saved("TRX", "Typ"), "8");
  EXPECT_EQ(Saved("TRX", "Baud"), "3");
  EXPECT_EQ(Saved("TRX", "Vfo"), "1");
  EXPECT_EQ(Saved("TRX", "Level"), "1");
  EXPECT_TRUE(msgDialogs_.isEmpty());
  EXPECT_TRUE(errorBoxes_.isEmpty());
}

// Cancel and the close cross take nothing over and check nothing: a group
// id out of range typed before them gives no message, then or later.
TEST_F(AleWindow, CancelWithAGroupOutOfRangeClosesWithoutAMessage) {
  LoadReference();
  for (TMyButton* closer : {Button("mbtnAbort"), Button("mbtnClose")}) {
    const int result = RunModal([&] {
      Control<QTabWidget>("apctrlMain")->setCurrentWidget(Control<QWidget>("atabOwn"));
      Edit("aedtGroup")->setFocus();
      Type(Edit("aedtGroup"), QStringLiteral("300"));
      Click(closer);
    });
    QApplication::processEvents();
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(ErrorDialogs().isEmpty()) << ErrorDialogs().join('|').toStdString();
    EXPECT_EQ(w->Setup().Group(), 5);
    EXPECT_EQ(Edit("aedtGroup")->text(), "5");
  }
}

TEST_F(AleWindow, CancelAndTheCloseCrossKeepTheEditsInMemoryOnly) {
  LoadReference();
  for (TMyButton* closer : {Button("mbtnAbort"), Button("mbtnClose")}) {
    const int result = RunModal([&] {
      Click(Button("mbtnAleOn"));
      Click(closer);
    });
    EXPECT_EQ(result, mrCancel);
  }
  EXPECT_TRUE(Button("mbtnAleOn")->Down());  // two toggles
  Click(Button("mbtnAleOn"));
  EXPECT_FALSE(w->Setup().bolAleOn);
  EXPECT_EQ(Saved("PARA", "AleOn"), "1");  // nothing written
}

// A group value outside 0..255 is refused, never cut to 8 bits; so are
// numbers beyond 32 bits, empty numeric fields and calls with blanks.
TEST_F(AleWindow, RefusedValuesChangeNothingAndSaySo) {
  LoadReference();
  const QByteArray before = w->Setup().SetupFileBytes();
  struct Case {
    const char* name;
    std::function<void()> act;
    const char* message;
    // The setup model refused it (error box); else the window's own check
    // (error dialog).
    bool byModel = false;
  };
  const Case cases[] = {
      {"channel group 300",
       [&] {
         List("lbxChn")->setCurrentRow(1);
         Type(Edit("aedtChnGroupId"), QStringLiteral("300"));
         Click(Button("mbtnChnStore"));
       },
       "Channel Group ID 300 out of range (0..255)!", true},
      {"frequency beyond 32 bits",
       [&] {
         List("lbxChn")->setCurrentRow(1);
         Type(Edit("aedtFreq"), QStringLiteral("9999999999"));
         Click(Button("mbtnChnStore"));
       },
       "'9999999999' is not a valid integer value."},
      {"empty TT",
       [&] {
         Type(Edit("aedtOthCall"), QStringLiteral("EA4DDD"));
         Edit("aedtOthTt")->clear();
         Type(Edit("aedtOthWrt"), QStringLiteral("100"));
         Click(Button("mbtnOthCallStore"));
       },
       "'' is not a valid integer value."},
      {"own call with a blank",
       [&] {
         List("lbxOwnCalls")->setCurrentRow(2);
         Edit("aedtOwnCall")->setText(QStringLiteral("DL1 A"));  // pasted past the edit's rules
         Click(Button("mbtnOwnCallStore"));
       },
       "A call must not contain blanks!"},
      {"other call with a blank",
       [&] {
         Edit("aedtOthCall")->setText(QStringLiteral("EA4 D"));
         Type(Edit("aedtOthTt"), QStringLiteral("0"));
         Type(Edit("aedtOthWrt"), QStringLiteral("0"));
         Click(Button("mbtnOthCallStore"));
       },
       "A call must not contain blanks!"},
      {"group id 256 left with Enter",
       [&] {
         Edit("aedtGroup")->setFocus();
         Type(Edit("aedtGroup"), QStringLiteral("256"));
         QTest::keyClick(Edit("aedtGroup"), Qt::Key_Return);
       },
       "Group ID 256 out of range (0..255)!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    msgDialogs_.clear();
    errorBoxes_.clear();
    c.act();
    const QStringList shown{QString::fromLatin1(c.message)};
    EXPECT_EQ(ErrorDialogs(), c.byModel ? QStringList{} : shown);
    EXPECT_EQ(errorBoxes_, c.byModel ? shown : QStringList{});
    EXPECT_EQ(w->Setup().SetupFileBytes(), before);
  }
  EXPECT_EQ(Edit("aedtGroup")->text(), "5");  // the edit shows the group id that stands
}

// What Windows-1252 cannot hold (the text of the modem line and of the
// file) is refused as it is typed or pasted; its own letters are taken.
TEST_F(AleWindow, CallEditsRefuseWhatWindows1252CannotHold) {
  for (QLineEdit* edit : {Edit("aedtOwnCall"), Edit("aedtOthCall")}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    edit->clear();
    // Key presses that carry the characters, as a keyboard layout gives them.
    for (const QChar c : QString::fromUtf8("dl\u03a91\u4e2d\u00e4")) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(edit->text(), QString::fromUtf8("DL1\u00e4"));
    edit->insert(QString::fromUtf8("\u0416"));
    edit->insert(QStringLiteral("A\u2603"));
    edit->insert(QStringLiteral("\x01"));
    EXPECT_EQ(edit->text(), QString::fromUtf8("DL1\u00e4"));
    edit->insert(QString::fromUtf8("\u20ac"));  // the euro sign is one of its characters
    EXPECT_EQ(edit->text(), QString::fromUtf8("DL1\u00e4\u20ac"));
  }
}

// Keys that carry the characters of `text`, as a keyboard layout gives
// them: a TAB by its key, a character beyond 16 bits as one key.
void TypeKeys(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\t')) {
      QTest::keyClick(widget, Qt::Key_Tab);
      continue;
    }
    QString key(text[i]);
    if (text[i].isHighSurrogate() && i + 1 < text.size()) key += text[++i];
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
    QApplication::sendEvent(widget, &press);
  }
}

QString MemoText(const QPlainTextEdit* memo) { return memo->document()->toRawText(); }

// Every character Windows-1252 holds that can be printed: its bytes from
// the blank on, without DEL and the five bytes the code page leaves unused.
QByteArray PrintableCp1252() {
  QByteArray bytes;
  for (int b = 0x20; b <= 0xFF; ++b)
    if (b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) bytes += static_cast<char>(b);
  return bytes;
}

// An advanced line is what the operator sees from the key press to the
// modem: typed or pasted into the Advanced tab, saved with OK, shown again
// at the next opening and sent (trimmed, as every advanced line is).  What
// Windows-1252 cannot hold is refused as it is typed, and a paste holding
// it, or a composition holding it, is refused whole.
TEST_F(AleWindow, AdvancedLinesStayAsTheOperatorSeesThemUpToTheModem) {
  const QString printable = platform::FromCp1252(PrintableCp1252());
  const struct {
    const char* name;
    QString typed;
    QString shown;    // what the tab holds after typing
    bool pasted;      // a paste of `typed` is taken
    QByteArray sent;  // between ESC and CR; empty: the line is not sent
  } cases[] = {
      {"a TAB between words", QStringLiteral("ale text\tone"), QStringLiteral("ale text\tone"), true,
       "ale text\tone"},
      {"TABs around the line", QStringLiteral("\tale text two\t"), QStringLiteral("\tale text two\t"), true,
       "ale text two"},
      {"blanks around the line", QStringLiteral("  ale text three  "), QStringLiteral("  ale text three  "), true,
       "ale text three"},
      {"every printable character of Windows-1252", QStringLiteral("ale text ") + printable,
       QStringLiteral("ale text ") + printable, true, "ale text " + PrintableCp1252()},
      {"quotes around the line", QStringLiteral("\"ale text four\""), QStringLiteral("\"ale text four\""), true,
       "\"ale text four\""},
      {"a comment with a TAB", QStringLiteral(";\tnote"), QStringLiteral(";\tnote"), true, ""},
      {"an arrow", QStringLiteral("ale text \u2192five"), QStringLiteral("ale text five"), false, "ale text five"},
      {"a letter of another code page", QStringLiteral("ale text \u0141six"), QStringLiteral("ale text six"), false,
       "ale text six"},
      {"a character beyond 16 bits", QStringLiteral("ale text \U0001F600seven"), QStringLiteral("ale text seven"),
       false, "ale text seven"},
      {"a byte the code page leaves unused", QStringLiteral("ale text \u0081eight"),
       QStringLiteral("ale text eight"), false, "ale text eight"},
      {"an ESC that would start a command of its own", QStringLiteral("ale text nine\x1b") + QStringLiteral("ale mode 1"),
       QStringLiteral("ale text nineale mode 1"), false, "ale text nineale mode 1"},
  };

  QPlainTextEdit* memo = Control<QPlainTextEdit>("memAdvPara");
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memo->clear();
    clipboard->setText(c.typed);
    memo->paste();
    EXPECT_EQ(MemoText(memo), c.pasted ? c.typed : QString());
    // Composed by an input method: taken or refused as a paste is.
    memo->clear();
    QInputMethodEvent composed;
    composed.setCommitString(c.typed);
    QApplication::sendEvent(memo, &composed);
    EXPECT_EQ(MemoText(memo), c.pasted ? c.typed : QString());
    memo->clear();
    TypeKeys(memo, c.typed);
    EXPECT_EQ(MemoText(memo), c.shown);
    EXPECT_EQ(w->Setup().AdvLines, QStringList{c.shown});
  }

  // All of them, a line each, saved with OK.
  QStringList shown;
  QList<QByteArray> sent;
  const int result = RunModal([&] {
    memo->clear();
    for (const auto& c : cases) {
      if (!shown.isEmpty()) QTest::keyClick(memo, Qt::Key_Return);
      TypeKeys(memo, c.typed);
      shown << c.shown;
      if (!c.sent.isEmpty()) sent << c.sent;
    }
    Click(Button("mbtnOk"));
  });
  ASSERT_EQ(result, mrOk);
  setup_.SaveSetup(File());
  // A TAB stands in the file as it was typed.
  QFile file(File());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("\r\nAdvLine_0=ale text\tone\r\n"));

  // The next opening shows them, and the transfer sends them.
  auto again = std::make_unique<AleWindowOnASetup>();
  again->access.LoadSetup(File(), QStringLiteral("QOVKVX"));
  EXPECT_EQ(MemoText(WindowControl<QPlainTextEdit>(&again->window, "memAdvPara")), shown.join(QChar(QChar::ParagraphSeparator)));
  EXPECT_EQ(again->window.Setup().AdvLines, shown);
  QList<QByteArray> lines;
  again->access.InitialAle(
      "QOVKVX", true, [&](const QByteArray& line) { lines << line; }, [](int) {});
  // The advanced lines stand between the MyCall line and the switches.
  QList<QByteArray> advanced;
  bool inAdvanced = false;
  for (const QByteArray& line : lines) {
    ASSERT_TRUE(line.startsWith('\x1b') && line.endsWith('\r')) << line.toStdString();
    const QByteArray command = line.mid(1, line.size() - 2);
    if (command.startsWith("ale sound ")) break;
    if (inAdvanced) advanced << command;
    if (command.startsWith("ale my ")) inAdvanced = true;
  }
  EXPECT_EQ(advanced, sent);
  EXPECT_TRUE(ErrorDialogs().isEmpty());
}

// Shift+Return and the line breaks of pasted text (CR LF, the line and
// paragraph separators of other programs) end a line like Return.
TEST_F(AleWindow, EveryLineBreakOfTheAdvancedTabEndsALine) {
  QPlainTextEdit* memo = Control<QPlainTextEdit>("memAdvPara");
  TypeKeys(memo, QStringLiteral("ale a"));
  QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
  TypeKeys(memo, QStringLiteral("ale b"));
  QTest::keyClick(memo, Qt::Key_Return);
  QGuiApplication::clipboard()->setText(QStringLiteral("ale c\r\nale d\u2029ale e\u2028ale f"));
  memo->paste();
  EXPECT_EQ(w->Setup().AdvLines, (QStringList{"ale a", "ale b", "ale c", "ale d", "ale e", "ale f"}));
}

// The Advanced tab takes no more lines than the setup holds: an edit that
// would make more is refused as a whole, with the message of the file
// reader, and what stands saves and loads back without one.
TEST_F(AleWindow, AdvancedTabTakesNoMoreLinesThanTheSetupHolds) {
  QPlainTextEdit* memo = Control<QPlainTextEdit>("memAdvPara");
  QStringList lines;
  for (int i = 0; i < kAleAdvLinesMax - 1; ++i) lines << QStringLiteral("ale x %1").arg(i);
  memo->setPlainText(lines.join('\n'));
  memo->moveCursor(QTextCursor::End);
  const QStringList limit{QStringLiteral("No more than 4096 Advanced lines accepted!")};
  QClipboard* clipboard = QGuiApplication::clipboard();

  const QString before = MemoText(memo);
  clipboard->setText(QStringLiteral("\nale y\nale z"));
  memo->paste();
  EXPECT_EQ(MemoText(memo), before);
  EXPECT_EQ(w->Setup().AdvLines, lines);
  EXPECT_EQ(errorBoxes_, limit);

  errorBoxes_.clear();
  clipboard->setText(QStringLiteral("\nale y"));
  memo->paste();
  lines << QStringLiteral("ale y");
  EXPECT_EQ(w->Setup().AdvLines, lines);
  EXPECT_TRUE(errorBoxes_.isEmpty());

  // Return at the end starts no line yet; a character typed after it would.
  QTest::keyClick(memo, Qt::Key_Return);
  const QString withReturn = MemoText(memo);
  TypeKeys(memo, QStringLiteral("a"));
  EXPECT_EQ(MemoText(memo), withReturn);
  EXPECT_EQ(memo->textCursor().position(), withReturn.size());  // where the refused edit began
  EXPECT_EQ(w->Setup().AdvLines, lines);
  EXPECT_EQ(errorBoxes_, limit);

  errorBoxes_.clear();
  setup_.SaveSetup(File());
  auto again = std::make_unique<AleWindowOnASetup>();
  again->access.LoadSetup(File(), QStringLiteral("QOVKVX"));
  EXPECT_EQ(again->window.Setup().AdvLines, lines);
  EXPECT_TRUE(errorBoxes_.isEmpty());
}

TEST_F(AleWindow, TypedCallsAreCapitalsWithoutBlanks) {
  Type(Edit("aedtOwnCall"), QStringLiteral("dl1 abc"));
  EXPECT_EQ(Edit("aedtOwnCall")->text(), "DL1ABC");
  Type(Edit("aedtOthCall"), QStringLiteral("oe 3aaa12345"));
  EXPECT_EQ(Edit("aedtOthCall")->text(), "OE3AAA12");
}

// OK with a group id out of range keeps the window open: nothing would be
// saved that the operator did not see.
TEST_F(AleWindow, OkWithAGroupOutOfRangeKeepsTheWindowOpen) {
  LoadReference();
  bool stillOpen = false;
  const int result = RunModal([&] {
    Type(Edit("aedtGroup"), QStringLiteral("300"));
    Click(Button("mbtnOk"));
    stillOpen = w->isVisible();
    Type(Edit("aedtGroup"), QStringLiteral("200"));
    Click(Button("mbtnOk"));
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(ErrorDialogs(), QStringList{"Group ID 300 out of range (0..255)!"});
  EXPECT_EQ(w->Setup().Group(), 200);
}

TEST_F(AleWindow, ListButtonsWithoutASelectionSaySoAndChangeNothing) {
  LoadReference();
  const QByteArray before = w->Setup().SetupFileBytes();
  const struct {
    TMyButton* button;
    const char* message;
  } cases[] = {
      {Button("mbtnChnUp"), "No frequency entry selected!"},       {Button("mbtnChnDown"), "No frequency entry selected!"},
      {Button("mbtnChnStore"), "No frequency entry selected!"},    {Button("mbtnChnDel"), "No frequency entry selected!"},
      {Button("mbtnOwnCallUp"), "No Own Call entry selected!"},    {Button("mbtnOwnCallDown"), "No Own Call entry selected!"},
      {Button("mbtnOwnCallStore"), "No Own Call entry selected!"}, {Button("mbtnOwnCallDel"), "No Own Call entry selected!"},
      {Button("mbtnOthCallUp"), "No Other Call entry selected!"},  {Button("mbtnOthCallDown"), "No Other Call entry selected!"},
      {Button("mbtnOthCallDel"), "No Other Call entry selected!"},
  };
  for (const auto& c : cases) {
    errorBoxes_.clear();
    w->MyButtonClick(c.button);
    EXPECT_EQ(errorBoxes_, QStringList{QString::fromLatin1(c.message)}) << c.button->text().toStdString();
  }
  EXPECT_EQ(w->Setup().SetupFileBytes(), before);
  // Of the buttons, only Down and Store of the other calls stay enabled
  // without a selection.
  EXPECT_TRUE(Button("mbtnChnDown")->isEnabled());
  EXPECT_FALSE(Button("mbtnChnUp")->isEnabled());
  EXPECT_FALSE(Button("mbtnChnStore")->isEnabled());
  EXPECT_TRUE(Button("mbtnOthCallStore")->isEnabled());
}

TEST_F(AleWindow, ChannelButtons) {
  LoadReference();
  QTest::mouseClick(List("lbxChn")->viewport(), Qt::LeftButton, {},
                    List("lbxChn")->visualItemRect(List("lbxChn")->item(1)).center());
  ASSERT_EQ(List("lbxChn")->currentRow(), 1);
  EXPECT_EQ(Edit("aedtFreq")->text(), "3500000");
  EXPECT_EQ(Edit("aedtChnGroupId")->text(), "7");

  Click(Button("mbtnChnDown"));
  EXPECT_EQ(List("lbxChn")->currentRow(), 2);
  EXPECT_EQ(List("lbxChn")->item(1)->text(), "(01)  4000000   1");
  EXPECT_EQ(List("lbxChn")->item(2)->text(), "(02)  3500000   7");
  Click(Button("mbtnChnUp"));
  Click(Button("mbtnChnUp"));
  EXPECT_EQ(List("lbxChn")->currentRow(), 0);
  EXPECT_EQ(w->Setup().AleChannel(0).intFreq, 3500000);
  EXPECT_FALSE(Button("mbtnChnUp")->isEnabled());

  Click(Button("mbtnChnDel"));
  EXPECT_EQ(List("lbxChn")->item(0)->text(), "(00)        0   0");
  EXPECT_EQ(Edit("aedtFreq")->text(), "0");
  EXPECT_EQ(List("lbxChn")->currentRow(), 0);

  List("lbxChn")->setCurrentRow(99);
  EXPECT_FALSE(Button("mbtnChnDown")->isEnabled());
  EXPECT_TRUE(Button("mbtnChnUp")->isEnabled());
}

TEST_F(AleWindow, OwnCallButtons) {
  LoadReference();
  List("lbxOwnCalls")->setCurrentRow(4);
  EXPECT_EQ(Edit("aedtOwnCall")->text(), "DL1XYZ");
  Click(Button("mbtnOwnCallUp"));
  EXPECT_EQ(List("lbxOwnCalls")->currentRow(), 3);
  EXPECT_EQ(w->Setup().OwnCall(3), "DL1XYZ");
  EXPECT_EQ(Combo("mfcbxMyCalls")->currentText(), "DL1XYZ");  // the MyCall follows its call

  // Delete leaves a hole: later slots keep their place.
  List("lbxOwnCalls")->setCurrentRow(0);
  Click(Button("mbtnOwnCallDel"));
  EXPECT_EQ(List("lbxOwnCalls")->item(0)->text(), "(00) ");
  EXPECT_EQ(List("lbxOwnCalls")->item(3)->text(), "(03) DL1XYZ");
  EXPECT_EQ(Combo("mfcbxMyCalls")->count(), 1);

  List("lbxOwnCalls")->setCurrentRow(19);
  EXPECT_FALSE(Button("mbtnOwnCallDown")->isEnabled());
}

TEST_F(AleWindow, OtherCallButtons) {
  LoadReference();
  List("lbxOthCalls")->setCurrentRow(2);
  EXPECT_EQ(Edit("aedtOthCall")->text(), "HB9CCC");
  EXPECT_EQ(Edit("aedtOthTt")->text(), "60");
  EXPECT_EQ(Edit("aedtOthWrt")->text(), "1200");
  EXPECT_FALSE(Button("mbtnOthCallDown")->isEnabled());  // the last call
  w->MyButtonClick(Button("mbtnOthCallDown"));
  ASSERT_FALSE(Lines(List("lbxOthCalls")).isEmpty());
  EXPECT_EQ(Lines(List("lbxOthCalls")).last(), "(02) HB9CCC");

  Click(Button("mbtnOthCallUp"));
  EXPECT_EQ(Lines(List("lbxOthCalls")), QStringList({"(00) OE3AAA", "(01) HB9CCC", "(02) OK2BBB"}));
  EXPECT_EQ(List("lbxOthCalls")->currentRow(), 1);

  // Store of a call that differs only in letter case updates that entry.
  Edit("aedtOthCall")->setText(QStringLiteral("oe3aaa"));
  Type(Edit("aedtOthTt"), QStringLiteral("5"));
  Type(Edit("aedtOthWrt"), QStringLiteral("25000"));
  Click(Button("mbtnOthCallStore"));
  EXPECT_EQ(w->Setup().GetOtherCallCount(), 3);
  EXPECT_EQ(List("lbxOthCalls")->currentRow(), 0);
  EXPECT_EQ(Edit("aedtOthTt")->text(), "0");  // clamped by the model and shown
  EXPECT_EQ(Edit("aedtOthWrt")->text(), "20000");

  // Delete keeps the line selected, which shows the next call; on the
  // last call it leaves no line selected.
  Click(Button("mbtnOthCallDel"));
  EXPECT_EQ(List("lbxOthCalls")->currentRow(), 0);
  EXPECT_EQ(Edit("aedtOthCall")->text(), "HB9CCC");
  List("lbxOthCalls")->setCurrentRow(1);
  Click(Button("mbtnOthCallDel"));
  EXPECT_EQ(List("lbxOthCalls")->currentRow(), -1);
  EXPECT_EQ(Lines(List("lbxOthCalls")), QStringList{"(00) HB9CCC"});
  // The nets' available calls follow the other calls.
  EXPECT_EQ(Lines(NetList("lbxAleDymNetAva", 0)), QStringList({"DL1XYZ", "HB9CCC"}));
}

TEST_F(AleWindow, NetButtons) {
  LoadReference();
  QListWidget* ava = NetList("lbxAleDymNetAva", 1);
  QListWidget* members = NetList("lbxAleDymNetNet", 1);
  ava->setCurrentRow(1);  // OE3AAA
  Click(NetButton("mbtnAleDymMove", 1));
  EXPECT_EQ(members->currentRow(), 0);
  EXPECT_EQ(members->item(0)->text(), "(0) OE3AAA");
  EXPECT_TRUE(plainBoxes_.isEmpty());
  Click(NetButton("mbtnAleDymMove", 1));
  EXPECT_EQ(plainBoxes_, QStringList{"Callsign already entered in NET list!"});
  EXPECT_EQ(w->Setup().NetMember(1, 1), "");

  // DOWN without a selection changes nothing.
  for (int slot = 1; slot < 4; ++slot) w->Setup().SetNetMember(1, slot, QStringList{"", "DL1XYZ", "OK2BBB", "HB9CCC"}[slot]);
  members->setCurrentRow(-1);
  const QStringList before = Lines(members);
  Click(NetButton("mbtnAleDymDwn", 1));
  EXPECT_EQ(Lines(members), before);

  members->setCurrentRow(0);
  Click(NetButton("mbtnAleDymDwn", 1));
  EXPECT_EQ(members->currentRow(), 1);
  EXPECT_EQ(w->Setup().NetMember(1, 1), "OE3AAA");
  EXPECT_EQ(w->Setup().NetMember(1, 0), "DL1XYZ");
  Click(NetButton("mbtnAleDymUp", 1));
  EXPECT_EQ(members->currentRow(), 0);
  EXPECT_EQ(w->Setup().NetMember(1, 0), "OE3AAA");

  // DEL on slot 3 leaves the later slots in place.
  members->setCurrentRow(3);
  Click(NetButton("mbtnAleDymDel", 1));
  EXPECT_EQ(members->currentRow(), 3);
  EXPECT_EQ(members->item(3)->text(), "(3) ");
  EXPECT_EQ(members->item(2)->text(), "(2) OK2BBB");

  // With every slot taken, "->" does nothing.
  for (int slot = 0; slot < 10; ++slot) w->Setup().SetNetMember(1, slot, QStringLiteral("OE3AAA"));
  ava->setCurrentRow(2);
  plainBoxes_.clear();
  Click(NetButton("mbtnAleDymMove", 1));
  EXPECT_EQ(w->Setup().GetNetMemberIndex(1, QStringLiteral("OK2BBB")), -1);
  EXPECT_TRUE(plainBoxes_.isEmpty());
  EXPECT_TRUE(errorBoxes_.isEmpty());
}

// Without a MyCall the top line of the available calls is empty; moving it
// must neither fill a slot nor claim that the call is already a member.
TEST_F(AleWindow, EmptyMyCallLineJoinsNoNet) {
  WriteSettings("[PARA]\r\nOwnPos_0=0\r\nOwnCall_0=DL1ABC\r\nOwnCnt=1\r\nMyCall=\r\n");
  access_.LoadSetup(File(), QStringLiteral("QOVKVX"));
  QListWidget* ava = NetList("lbxAleDymNetAva", 0);
  ASSERT_EQ(ava->item(0)->text(), "");
  ava->setCurrentRow(0);
  Click(NetButton("mbtnAleDymMove", 0));
  EXPECT_TRUE(plainBoxes_.isEmpty());
  EXPECT_EQ(NetList("lbxAleDymNetNet", 0)->currentRow(), -1);
  EXPECT_EQ(w->Setup().BuildNetDefinition(0), "");
}

// Choosing another MyCall rebuilds the calls the nets may take.
TEST_F(AleWindow, MyCallChoiceRebuildsTheNetsAvailableCalls) {
  LoadReference();
  Combo("mfcbxMyCalls")->setCurrentIndex(Combo("mfcbxMyCalls")->findText(QStringLiteral("DL1ABC")));
  EXPECT_EQ(w->Setup().GetSelectedMyCall(), "DL1ABC");
  for (int net = 0; net < 3; ++net) EXPECT_EQ(NetList("lbxAleDymNetAva", net)->item(0)->text(), "DL1ABC");
  NetList("lbxAleDymNetAva", 2)->setCurrentRow(0);
  Click(NetButton("mbtnAleDymMove", 2));
  EXPECT_EQ(w->Setup().NetMember(2, 0), "DL1ABC");
}

// The radio controls each row uses, and its preview at 4800 baud,
// address 0x5A, VFO B and level V24.
TEST_F(AleWindow, RadioRowsShowTheirControlsAndPreview) {
  const struct {
    int row;
    bool address, baud, level, vfo;
    const char* it;
    const char* kt;
    const char* rt;
    const char* yt;
    const char* ty;
  } rows[] = {
      {0, false, false, false, false, "", "", "", "", ""},
      {1, false, true, false, false, "", "", "", "", "TY H 4800"},
      {2, true, true, false, false, "IT 0", "", "", "", "TY I 4800 90"},
      {4, true, true, false, false, "IT 2", "", "", "", "TY I 4800 90"},
      {7, true, true, false, false, "", "", "", "", "TY N 4800 90"},
      {8, false, true, true, true, "", "KT 0", "", "", "TY K 4800 B V24"},
      {9, false, true, false, true, "", "KT 2", "", "", "TY K 4800 B V"},
      {10, false, true, false, false, "", "", "", "", "TY M 4800"},
      {12, false, true, false, false, "", "", "RT 1", "", "TY R 4800"},
      {13, false, true, true, false, "", "", "", "YT 0", "TY Y 4800 B V24"},
      {14, false, true, true, true, "", "", "", "YT 1", "TY Y 4800 B V24"},
      {24, false, true, true, true, "", "KT 3", "", "YT 11", "TY K 4800 B V24"},
  };
  Combo("mfcbxTrxTyp")->setCurrentIndex(4);
  Combo("mfcbxTrxBaud")->setCurrentIndex(2);
  Control<QSpinBox>("asedtIcomAdr_")->setValue(0x5A);
  Combo("mfcbxTrxVfo")->setCurrentIndex(1);
  Combo("mfcbxTrxLevel")->setCurrentIndex(1);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    Combo("mfcbxTrxTyp")->setCurrentIndex(r.row);
    EXPECT_EQ(!Control<QSpinBox>("asedtIcomAdr_")->isHidden(), r.address);
    EXPECT_EQ(!Combo("mfcbxTrxBaud")->isHidden(), r.baud);
    EXPECT_EQ(!Control<QLabel>("lblTrxBaud")->isHidden(), r.baud);
    EXPECT_EQ(!Combo("mfcbxTrxLevel")->isHidden(), r.level);
    EXPECT_EQ(!Combo("mfcbxTrxVfo")->isHidden(), r.vfo);
    EXPECT_EQ(Control<QLabel>("Label10")->text(), QStringLiteral("TRX %1\r\nTRX %2\r\nTRX %3\r\nTRX %4\r\nTRX %5")
                                      .arg(QString::fromLatin1(r.it), QString::fromLatin1(r.kt),
                                           QString::fromLatin1(r.rt), QString::fromLatin1(r.yt),
                                           QString::fromLatin1(r.ty)));
    EXPECT_EQ(w->Setup().TrxTyp(), r.row);
    EXPECT_EQ(access_.GetUsedAleTrx(), Combo("mfcbxTrxTyp")->currentText().toLatin1());
  }
}

TEST_F(AleWindow, NoRadioControlSwitchesScanningOff) {
  Combo("mfcbxTrxTyp")->setCurrentIndex(4);
  Click(Button("mbtnAleScanOn"));
  ASSERT_TRUE(w->Setup().bolAleScanOn);
  Combo("mfcbxTrxTyp")->setCurrentIndex(0);
  EXPECT_FALSE(Button("mbtnAleScanOn")->Down());
  EXPECT_FALSE(w->Setup().bolAleScanOn);
}

// The rule also runs when the MyCall changes: without radio control no
// scanning, even when the switch was clicked on meanwhile.
TEST_F(AleWindow, MyCallChangeSwitchesScanningOffWithoutRadio) {
  LoadReference();
  Combo("mfcbxTrxTyp")->setCurrentIndex(0);
  Click(Button("mbtnAleScanOn"));
  ASSERT_TRUE(w->Setup().bolAleScanOn);
  Combo("mfcbxMyCalls")->setCurrentIndex(Combo("mfcbxMyCalls")->findText(QStringLiteral("DL1ABC")));
  EXPECT_FALSE(Button("mbtnAleScanOn")->Down());
  EXPECT_FALSE(w->Setup().bolAleScanOn);
}

// The window's client area, and the program's icon in the headers of the
// window and of the script editor.
TEST_F(AleWindow, SizeAndHeaderIcon) {
  QWidget mainWindow;
  QPixmap pix(22, 22);
  pix.fill(Qt::red);
  mainWindow.setWindowIcon(QIcon(pix));
  TAleSetup setup(ErrorBox);
  TfrmSharedSetupAle ale(setup, &mainWindow);
  ale.show();
  EXPECT_EQ(ale.size(), QSize(348, 349));
  EXPECT_TRUE(WindowControl<QLabel>(&ale, "imgIcon")->isVisible());
  EXPECT_FALSE(WindowControl<QLabel>(&ale, "imgIcon")->pixmap().isNull());

  TfrmSharedAleScriptEdit editor;
  editor.SetAnchor(&mainWindow);
  editor.show();
  EXPECT_TRUE(WindowControl<QLabel>(&editor, "imgIcon")->isVisible());
  EXPECT_FALSE(WindowControl<QLabel>(&editor, "imgIcon")->pixmap().isNull());
}

// The window opens the script editor it was handed; without one, or once
// the handed one has gone, a window of its own.
TEST_F(AleWindow, OpensTheScriptEditorItIsHandedOrOneOfItsOwn) {
  TfrmSharedAleScriptEdit* own = w->ScriptEditor();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->parent(), w.get());
  auto handed = std::make_unique<TfrmSharedAleScriptEdit>();
  w->SetScriptEditor(handed.get());
  EXPECT_EQ(w->ScriptEditor(), handed.get());
  handed.reset();
  EXPECT_EQ(w->ScriptEditor(), own);
}

TEST_F(AleWindow, DebugNetLines) {
  LoadReference();
  Click(Button("MyButton1"));
  EXPECT_EQ(plainBoxes_, QStringList({"Net Index 0 = \"ale net ALPHA DL1XYZ @@@ OK2BBB\"",
                                      "Net Index 1 = \"NOT DEFINED\"", "Net Index 2 = \"NOT DEFINED\""}));
}

// The script editor: the script of the setup in, the edited script back
// into the model on OK; Cancel changes nothing.
class AleScriptEditor : public AleWindow {
 protected:
  static QPlainTextEdit* Script(const TfrmSharedAleScriptEdit* e) {
    return WindowControl<QPlainTextEdit>(e, "memScript");
  }
  // Opens the editor from the Main tab; `inEditor` runs while it is shown.
  void EditScript(const std::function<void(TfrmSharedAleScriptEdit*)>& inEditor) {
    TfrmSharedAleScriptEdit* editor = w->ScriptEditor();
    bool shown = false;
    QTimer::singleShot(0, editor, [&] {
      shown = editor->isVisible() && editor->isModal();
      inEditor(editor);
      if (editor->isVisible()) editor->reject();
    });
    Click(Button("MyButton2"));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(editor->isVisible());
  }
};

TEST_F(AleScriptEditor, OkWithoutEditingGivesBackTheSetup) {
  LoadReference();
  const QByteArray before = w->Setup().SetupFileBytes();
  QString shownScript;
  EditScript([&](TfrmSharedAleScriptEdit* e) {
    shownScript = Script(e)->toPlainText();
    Click(WindowButton(e, "mbtnOk"));
  });
  EXPECT_EQ(shownScript, SetupToScript(w->Setup()).join('\n'));
  EXPECT_TRUE(shownScript.contains(QStringLiteral("\nale net ALPHA DL1XYZ @@@ OK2BBB\n")));
  // Exactly the setup it was, the comment line of the advanced lines and
  // the names of the nets without members included.
  EXPECT_EQ(w->Setup().SetupFileBytes(), before);
  EXPECT_EQ(Control<QPlainTextEdit>("memAdvPara")->toPlainText(), "; keep\nale timeout 30");
  EXPECT_EQ(Control<QTabWidget>("apctrlDynNet")->tabText(1), "Net1");
  EXPECT_EQ(w->SetupScript(), shownScript.split('\n'));
  EXPECT_TRUE(msgDialogs_.isEmpty());

  // A member added to net 1 afterwards goes out and is saved with the name.
  NetList("lbxAleDymNetAva", 1)->setCurrentRow(1);  // OE3AAA
  Click(NetButton("mbtnAleDymMove", 1));
  QList<QByteArray> sent;
  access_.InitialAle(QByteArray(), true, [&](const QByteArray& line) { sent << line; }, [](int) {});
  EXPECT_TRUE(sent.contains(QByteArray("\x1b" "ale net Net1 OE3AAA\r")));
  setup_.SaveSetup(File());
  EXPECT_EQ(Saved("PARA", "NetPara_1"), "Net1 OE3AAA");
  access_.LoadSetup(File(), QStringLiteral("QOVKVX"));
  EXPECT_EQ(w->Setup().BuildNetDefinition(1), "Net1 OE3AAA");
}

TEST_F(AleScriptEditor, CancelLeavesTheSetupAlone) {
  LoadReference();
  const QByteArray before = w->Setup().SetupFileBytes();
  for (bool cross : {false, true})
    EditScript([&](TfrmSharedAleScriptEdit* e) {
      Script(e)->setPlainText(QStringLiteral("{ALE-INI}\nale ch 50 9000000\n"));
      Click(cross ? WindowButton(e, "mbtnClose") : WindowButton(e, "mbtnAbort"));
    });
  EXPECT_EQ(w->Setup().SetupFileBytes(), before);
}

TEST_F(AleScriptEditor, EditedScriptReachesTheWindow) {
  LoadReference();
  EditScript([&](TfrmSharedAleScriptEdit* e) {
    Script(e)->setPlainText(QStringLiteral(
        "{ALE-INI}\nale ch 50 9000000\nale own 2 DL9AAA\nale my DL9AAA\nale group 12\n"
        "ale other + OE1ZZZ 20 30\nale net BETA DL9AAA OE1ZZZ\nale mode 1\nale scan 0\nale sound 1\n"
        "{ALE-INI-ADV}\nALE LQA 2\n{ALE-DEINI}\nale mode 0\n"));
    Click(WindowButton(e, "mbtnOk"));
  });
  EXPECT_EQ(List("lbxChn")->item(50)->text(), "(50)  9000000   1");
  EXPECT_EQ(List("lbxChn")->item(1)->text(), "(01)        0   1");
  EXPECT_EQ(Lines(List("lbxOwnCalls"))[2], "(02) DL9AAA");
  EXPECT_EQ(Combo("mfcbxMyCalls")->currentText(), "DL9AAA");
  EXPECT_EQ(Edit("aedtGroup")->text(), "12");
  EXPECT_EQ(Lines(List("lbxOthCalls")), QStringList{"(00) OE1ZZZ"});
  EXPECT_EQ(Control<QTabWidget>("apctrlDynNet")->tabText(0), "BETA");
  EXPECT_EQ(Lines(NetList("lbxAleDymNetNet", 0)).mid(0, 2), QStringList({"(0) DL9AAA", "(1) OE1ZZZ"}));
  EXPECT_TRUE(Button("mbtnAleOn")->Down());
  EXPECT_FALSE(Button("mbtnAleScanOn")->Down());
  EXPECT_TRUE(Button("mbtnAleSounding")->Down());
  EXPECT_TRUE(Button("mbtnAleOff")->Down());
  EXPECT_EQ(Control<QPlainTextEdit>("memAdvPara")->toPlainText(), "ale lqa 2");
  EXPECT_EQ(Combo("mfcbxTrxTyp")->currentIndex(), 4);  // radio settings are not read back
}

// A hand-edited call with a blank is refused when the file is loaded, so
// the script editor's OK cannot cut it down to its first word and leave
// the MyCall empty: the modem call stands in, and "ale my" carries it.
TEST_F(AleScriptEditor, HandEditedCallWithABlankIsRefusedBeforeTheScript) {
  WriteSettings("[PARA]\r\nOwnCnt=1\r\nOwnPos_0=0\r\nOwnCall_0=AB CD\r\nMyCall=AB CD\r\n");
  access_.LoadSetup(File(), QStringLiteral("QOVKVX"));
  EXPECT_EQ(errorBoxes_, QStringList{"Own Call \"AB CD\" ignored: a call must not contain blanks!"});
  EditScript([&](TfrmSharedAleScriptEdit* e) {
    Script(e)->setPlainText(
        Script(e)->toPlainText().replace(QStringLiteral("{ALE-INI}\n"), QStringLiteral("{ALE-INI}\nale ch 50 9000000\n")));
    Click(WindowButton(e, "mbtnOk"));
  });
  EXPECT_EQ(List("lbxChn")->item(50)->text(), "(50)  9000000   1");
  EXPECT_EQ(Lines(List("lbxOwnCalls"))[0], "(00) QOVKVX");
  EXPECT_EQ(Combo("mfcbxMyCalls")->currentText(), "QOVKVX");
  QList<QByteArray> sent;
  access_.InitialAle("QOVKVX", true, [&](const QByteArray& line) { sent << line; }, [](int) {});
  EXPECT_TRUE(sent.contains(QByteArray("\x1b" "ale my QOVKVX\r")));
  EXPECT_EQ(errorBoxes_.size(), 1);
}

// Script errors go to the error box (caption "Error"), not to the
// program's own message dialog.
TEST_F(AleScriptEditor, BadLinesShowOneErrorBox) {
  LoadReference();
  EditScript([&](TfrmSharedAleScriptEdit* e) {
    Script(e)->setPlainText(QStringLiteral("{ALE-INI}\nale ch 120 9000000\nale own 25 DL9AAA\n"));
    Click(WindowButton(e, "mbtnOk"));
  });
  EXPECT_TRUE(msgDialogs_.isEmpty());
  ASSERT_EQ(errorBoxes_.size(), 1);
  EXPECT_EQ(errorBoxes_[0], "Channel number 120 out of range (0..99)!\nOwn Call index 25 out of range (0..19)!");
}

// The modem start and stop reach the setup the window edits through the
// access over it: a setup the start loads shows in the window at once, and
// what the start records the window holds.
TEST_F(AleWindow, ModemStartReachesTheWindowsSetup) {
  WriteSettings("[SETUP]\r\nSAP=1\r\nID=4660\r\n[PARA]\r\nAleOn=1\r\nAleOff=1\r\n[TRX]\r\nTyp=4\r\n");
  IAleSetupAccess& access = access_;
  access.LoadSetup(File(), QStringLiteral("QOVKVX"));
  EXPECT_TRUE(Button("mbtnAleOn")->Down());  // the window shows what the start loaded
  EXPECT_EQ(access.AleSetupId(), 4660);
  EXPECT_TRUE(access.AleSap());
  EXPECT_EQ(access.TrxTypIndex(), 4);
  EXPECT_EQ(access.GetUsedAleTrx(), "ICOM CIV (2) IC-7200");

  QList<QByteArray> sent;
  const TAleTermOut out = [&](const QByteArray& line) { sent << line; };
  const TAleWait wait = [](int) {};
  access.InitialAle("QOVKVX", false, out, wait);
  EXPECT_EQ(sent, QList<QByteArray>({"\x1b" "ale mode 0\r", "\x1b" "ale sound 0\r", "\x1b" "ale scan 0\r",
                                     "\x1b" "ale mode 1\r"}));
  sent.clear();
  access.DeInitialAle(out, wait);
  EXPECT_EQ(sent, QList<QByteArray>{"\x1b" "ale mode 0\r"});

  access.SaveSetupId(File(), 4661);
  EXPECT_EQ(w->worAleSetupId, 4661);
  EXPECT_EQ(Saved("SETUP", "ID"), "4661");
  EXPECT_EQ(Saved("PARA", "AleOn"), "1");

  // The public fields are the model's.
  w->bolAleSap = false;
  EXPECT_FALSE(access.AleSap());
}

// The window edits the setup it is given and lets go of it when it goes:
// a load after it is gone reaches no window.
TEST_F(AleWindow, AWindowGoneLeavesTheSetupItEdited) {
  LoadReference();
  Click(Button("mbtnAleSounding"));
  EXPECT_TRUE(setup_.bolAleSounding);
  w.reset();
  access_.LoadSetup(File(), QStringLiteral("QOVKVX"));
  EXPECT_FALSE(setup_.bolAleSounding);
  EXPECT_FALSE(setup_.OnChanged);
  EXPECT_FALSE(setup_.OnLoaded);
}

}  // namespace
