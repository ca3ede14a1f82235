// Enter in the main window's call edits, pressed as the operator presses it:
// a key on the his-call edit or on the ALE AMD message edit while RUN is on
// places the call (also while CONNECT STATION is disabled, as it is while
// the scanner runs), and the key goes no further than the edit.
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "support/ModemFixture.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

// Counts the Enter keys that reach a widget after its children let them go.
class EnterSpy final : public QObject {
 public:
  int seen = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) ++seen;
    }
    return QObject::eventFilter(watched, event);
  }
};

class MainCallKeys : public ModemFormsFixture {
 protected:
  void SetUp() override {
    ModemFormsFixture::SetUp();
    auto modem = std::make_unique<ModemEmulator>(ModemEmulator::Transport::Memory);
    modem->identity.ale = "V:1A2B";  // the AMD message edit shows with ALE
    // Every call is answered busy: the console is idle again for the next.
    modem->Remote().outcome = RemoteStation::Outcome::Busy;
    StartOnMemoryLink(TLinkKind::Lan, std::move(modem));
    frmMain->show();
    frmMain->mbtnConKvxClick();
    ASSERT_TRUE(Core().Running());
    // The modem reports its ALE controller on: the AMD message edit shows.
    emu_->Remote().LinkStatusText(R"({"TYPE":"STATUS","STATUS":"STATES","MODE":1,"SCAN":0,"SOUND":0})");
    ASSERT_TRUE(WaitUntil([] { return MainControl<QLineEdit>("aedtAmdMsg")->isVisible(); }, 10000));
    frmMain->installEventFilter(&spy_);
  }
  void TearDown() override {
    if (frmMain != nullptr) frmMain->removeEventFilter(&spy_);
    ModemFormsFixture::TearDown();
  }
  EnterSpy spy_;
};

TEST_F(MainCallKeys, EnterInTheCallEditsPlacesTheCall) {
  ASSERT_TRUE(MainControl<QLineEdit>("aedtHisCall")->isVisible());
  ASSERT_TRUE(MainControl<QLineEdit>("aedtAmdMsg")->isVisible());
  const struct {
    const char* name;
    bool amdEdit;      // the key goes to the AMD message edit
    int key;
    bool buttonEnabled;
    QString call, amd;
    QByteArray command;  // as the modem gets it
  } cases[] = {
      {"Return in the call edit", false, Qt::Key_Return, true, QStringLiteral("DL1AAA"), {}, "c %DL1AAA"},
      {"keypad Enter in the call edit", false, Qt::Key_Enter, true, QStringLiteral("DL2BBB"), {}, "c %DL2BBB"},
      {"Return in the call edit, button disabled", false, Qt::Key_Return, false, QStringLiteral("DL3CCC"), {},
       "c %DL3CCC"},
      {"Return in the AMD edit", true, Qt::Key_Return, true, QStringLiteral("DL4DDD"), QStringLiteral("QSO?"),
       "c %DL4DDD {QSO?}"},
      {"keypad Enter in the AMD edit, button disabled", true, Qt::Key_Enter, false, QStringLiteral("DL5EEE"),
       QStringLiteral("hi"), "c %DL5EEE {hi}"},
  };
  RemoteStation& far = emu_->Remote();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Inside(Core()).con.ProStep(), psIdle);
    MainControl<QLineEdit>("aedtHisCall")->setText(c.call);
    MainControl<QLineEdit>("aedtAmdMsg")->setText(c.amd);
    MainButton("mbtnCall")->setEnabled(c.buttonEnabled);
    spy_.seen = 0;
    QLineEdit* edit = c.amdEdit ? MainControl<QLineEdit>("aedtAmdMsg") : MainControl<QLineEdit>("aedtHisCall");
    QTest::keyClick(edit, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(spy_.seen, 0) << "the key went on to the window";
    ASSERT_TRUE(WaitUntil([&] { return far.Commands().contains(c.command); }, 10000))
        << far.SendTexts().join(' ').toStdString();
    ASSERT_TRUE(WaitUntil([] { return Inside(Core()).con.ProStep() == psIdle; }, 10000));
  }
  MainButton("mbtnCall")->setEnabled(true);
  EXPECT_TRUE(msgDialogs_.isEmpty());
}

TEST_F(MainCallKeys, EnterWithAnEmptyCallAsksForOne) {
  MainControl<QLineEdit>("aedtHisCall")->setText(QStringLiteral("   "));
  QTest::keyClick(MainControl<QLineEdit>("aedtHisCall"), Qt::Key_Return);
  ASSERT_EQ(msgDialogs_.size(), 1);
  EXPECT_EQ(msgDialogs_[0].text, QStringLiteral("Please enter a callsign first!"));
  EXPECT_EQ(Inside(Core()).con.ProStep(), psIdle);
  EXPECT_EQ(spy_.seen, 0);
  EXPECT_FALSE(Inside(Inside(Core()).hm).queues.strlTxCmd.join(' ').contains(QStringLiteral("c %")));
}

}  // namespace
