// The ALE setup window in the running program: opened from the main
// window, filled in through its controls, saved with OK and carried into
// the test modem at the next RUN.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "config/window/SharedSetupAle.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyFlatCombobox.h"
#include "platform/Cp1252.h"
#include "support/ModemFixture.h"
#include "support/QtPrinters.h"
#include "support/SettingsIniFiles.h"
#include "support/WindowControls.h"
#include "support/CoreProbe.h"

namespace {

class AleWindowRun : public ModemFormsFixture {
 protected:
  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  static void Click(TMyButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5)); }
  // The program's ALE setup window's controls by their names.
  template <class T>
  static T* Control(const char* name) {
    return WindowControl<T>(frmSharedSetupAle, name);
  }
  static TMyButton* Button(const char* name) { return Control<TMyButton>(name); }
  static QListWidget* List(const char* name) { return Control<QListWidget>(name); }
  static QLineEdit* Edit(const char* name) { return Control<QLineEdit>(name); }
  static TMyFlatCombobox* Combo(const char* name) { return Control<TMyFlatCombobox>(name); }
  const SettingsIniFile aleIni_{AppDir(), QStringLiteral("settings_ale.ini")};
  QString Saved(const char* section, const char* key) const { return aleIni_.Saved(section, key); }

  // The program on a LAN memory link to a test modem with ALE, which gives
  // its setup the id 0x2F00 when it is saved; the modem, for its records.
  ModemEmulator* StartOnAleModem() {
    auto modem = std::make_unique<ModemEmulator>(ModemEmulator::Transport::Memory);
    modem->identity.ale = "V:0001";
    modem->aleSetupIdOnSap = 0x2F00;
    ModemEmulator* raw = modem.get();
    StartOnMemoryLink(TLinkKind::Lan, std::move(modem));
    return raw;
  }
};

TEST_F(AleWindowRun, SetupFilledInThroughTheWindowGoesIntoTheModemAtRun) {
  ModemEmulator* raw = StartOnAleModem();
  TfrmSharedSetupAle* w = frmSharedSetupAle;
  ASSERT_NE(w, nullptr);

  bool opened = false;
  QTimer::singleShot(0, w, [&] {
    opened = w->isVisible() && w->isModal();
    Click(Button("mbtnAleOn"));
    List("lbxChn")->setCurrentRow(3);
    Type(Edit("aedtFreq"), QStringLiteral("7044000"));
    Type(Edit("aedtChnGroupId"), QStringLiteral("2"));
    Click(Button("mbtnChnStore"));
    Type(Edit("aedtOthCall"), QStringLiteral("oe3aaa"));
    Type(Edit("aedtOthTt"), QStringLiteral("0"));
    Type(Edit("aedtOthWrt"), QStringLiteral("500"));
    Click(Button("mbtnOthCallStore"));
    List("lbxAleDymNetAva0")->setCurrentRow(1);
    Click(Button("mbtnAleDymMove0"));
    Combo("mfcbxTrxTyp")->setCurrentIndex(4);
    Combo("mfcbxTrxBaud")->setCurrentIndex(4);
    Click(Button("mbtnOk"));
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, w, [w] { w->reject(); });
  guard.start(5000);
  frmMain->OpenAleSetup();
  guard.stop();
  ASSERT_TRUE(opened);
  EXPECT_EQ(Saved("SETUP", "SAP"), "0");
  EXPECT_EQ(Saved("PARA", "OwnCall_0"), "DL1ABC");  // the modem call of the settings
  EXPECT_EQ(Saved("PARA", "ChnFre_0"), "7044000");

  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  QList<QByteArray> lines;
  for (const ModemEmulator::Event& e : raw->AleLines()) lines << e.data;
  EXPECT_EQ(lines, QList<QByteArray>({"ale mode 0", "ale restart", "ale ch 3 7044000", "ale ch 3 g 2",
                                      "ale own 0 DL1ABC", "ale my DL1ABC", "ale other + OE3AAA 0 500",
                                      "ale net Net0 OE3AAA", "trx it 2", "trx ty i 19200 112", "ale sound 0",
                                      "ale scan 0", "ale mode 1", "ale sap"}));
  // The modem's new id is recorded, the rest of the file stays.
  EXPECT_EQ(Saved("SETUP", "ID"), QString::number(0x2F00));
  EXPECT_EQ(Saved("SETUP", "SAP"), "1");
  EXPECT_EQ(Saved("PARA", "ChnFre_0"), "7044000");
  EXPECT_EQ(w->worAleSetupId, 0x2F00);
  EXPECT_TRUE(Button("mbtnAleOn")->Down());
}

// Advanced lines with TABs and with every printable character of
// Windows-1252, typed in the running program: they are there at the next
// opening and reach the modem at RUN as they were typed (trimmed).
TEST_F(AleWindowRun, AdvancedLinesReachTheModemAsTyped) {
  ModemEmulator* raw = StartOnAleModem();
  TfrmSharedSetupAle* w = frmSharedSetupAle;
  ASSERT_NE(w, nullptr);

  QByteArray printable;
  for (int b = 0x21; b <= 0xFF; ++b)
    if (b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D) printable += static_cast<char>(b);
  const QStringList typed{QStringLiteral("\tale text\tone"), QStringLiteral("ale text ") + platform::FromCp1252(printable)};
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, w, [w] { w->reject(); });

  QTimer::singleShot(0, w, [&] {
    for (const QString& line : typed) {
      for (const QChar c : line) {
        if (c == QLatin1Char('\t')) {
          QTest::keyClick(Control<QPlainTextEdit>("memAdvPara"), Qt::Key_Tab);
        } else {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
          QApplication::sendEvent(Control<QPlainTextEdit>("memAdvPara"), &press);
        }
      }
      QTest::keyClick(Control<QPlainTextEdit>("memAdvPara"), Qt::Key_Return);
    }
    Click(Button("mbtnOk"));
  });
  guard.start(5000);
  frmMain->OpenAleSetup();

  QString shownAgain;
  QTimer::singleShot(0, w, [&] {
    shownAgain = Control<QPlainTextEdit>("memAdvPara")->document()->toRawText();
    Click(Button("mbtnAbort"));
  });
  guard.start(5000);
  frmMain->OpenAleSetup();
  guard.stop();
  EXPECT_EQ(shownAgain, typed.join(QChar(QChar::ParagraphSeparator)));

  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  QList<QByteArray> lines;
  for (const ModemEmulator::Event& e : raw->AleLines()) lines << e.data;
  EXPECT_TRUE(lines.contains(QByteArray("ale text\tone")));
  EXPECT_TRUE(lines.contains("ale text " + printable));
}

}  // namespace
