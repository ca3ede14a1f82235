// The main window's controls carry their own names as object names, each
// once in the window, so that tests and tools find them without the
// window's fields; and the look-up tests use fails clearly.

#include <QObject>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"

namespace {

// Returns true when the object is a T or a class derived from T, so a row naming QWidget also
// accepts any widget subclass.
template <class T>
bool Is(const QObject* o) {
  return dynamic_cast<const T*>(o) != nullptr;
}

// One table row: the object name to look up, a check for the expected class, and that class
// spelled out for the failure message.
struct ControlCase {
  const char* name;
  bool (*hasClass)(const QObject*);
  const char* className;
};

// Stringizes both arguments, so the table entry is exactly the object name the window must carry;
// for example, CONTROL(QLabel, lblPercent) becomes {"lblPercent", &Is<QLabel>, "QLabel"}.
#define CONTROL(type, name) {#name, &Is<type>, #type}

// Grouped by where each control sits in the window; the order plays no part in the tests, because
// each row is looked up on its own.
const ControlCase kControls[] = {
    // title bar and window frame
    CONTROL(TMyPanel, mpnlTitle), CONTROL(QLabel, htmLblPrgName), CONTROL(QLabel, imgMainIcon),
    CONTROL(TMyButton, mbtnMinimize), CONTROL(TMyButton, mbtnFullScreen), CONTROL(TMyButton, mbtnWindowScreen),
    CONTROL(TMyButton, mbtnClose), CONTROL(QLabel, imgFrameTop), CONTROL(QLabel, imgFrameLeft),
    CONTROL(QLabel, imgFrameRight), CONTROL(QLabel, imgFrameBottom), CONTROL(QLabel, imgFrameBottomR),
    CONTROL(TMyPanel, mpnlAleMode), CONTROL(TMyPanel, mpnlAleScan), CONTROL(TMyPanel, mpnlAleSound),
    CONTROL(TMyPanel, mpnlAleLinked), CONTROL(TMyPanel, mpnlMirbakCon),
    // command bar
    CONTROL(TMyPanel, mpnlCommandBar), CONTROL(TMyButton, mbtnCall), CONTROL(TMyButton, mbtnDisc),
    CONTROL(TMyButton, mbtnConKvx), CONTROL(TMyButton, mbtnSetup), CONTROL(TMyButton, mbtnDuplex),
    CONTROL(TMyButton, mbtnRemote), CONTROL(TMyButton, mbtnScan), CONTROL(TMyButton, mbtnSendFile),
    CONTROL(TMyButton, mbtnChov), CONTROL(TMyButton, mbtnAleOnly), CONTROL(TMyPanel, mpnlHisCall),
    CONTROL(QLineEdit, aedtHisCall), CONTROL(TMyPanel, mpnlAleAmdMsg), CONTROL(QLineEdit, aedtAmdMsg),
    CONTROL(TMyPanel, mpnlKvxInfoBack), CONTROL(TMyPanel, mpnlKvxInfo), CONTROL(QLabel, lblKvxTyp),
    CONTROL(QFrame, bvlB1), CONTROL(QLabel, lblMyCall), CONTROL(QFrame, bvlB2), CONTROL(QLabel, lblTimeLoc),
    CONTROL(TMyPanel, mpnlTrxInfoBack), CONTROL(QLabel, lblTrxStatus),
    // status strip
    CONTROL(TMyPanel, mpnlKvxStatus), CONTROL(TMyPanel, mpnlTraffic), CONTROL(TMyPanel, mpnlSend),
    CONTROL(TMyPanel, mpnlPL), CONTROL(TMyPanel, mpnlSL), CONTROL(TMyPanel, mpnlKvxFP),
    CONTROL(TMyPanel, mpnlKvxReq), CONTROL(TMyPanel, mpnlPcReq), CONTROL(TMyPanel, mpnlPcWd),
    CONTROL(QPushButton, mbtnBin), CONTROL(TMyPanel, mpnlGps), CONTROL(TMyPanel, mpnlGpsSpeed),
    CONTROL(TMyPanel, mpnlGpsDir), CONTROL(QLabel, lblByteTxCount), CONTROL(TMyProgressBar, mpbKvxTxBuf),
    CONTROL(QLabel, lblByteRxCount), CONTROL(TMyProgressBar, mpbMain), CONTROL(QLabel, lblPercent),
    CONTROL(TMyPanel, mpnlUserInfo),
    // pages
    CONTROL(QTabWidget, apctrlMain), CONTROL(QWidget, atabMon), CONTROL(QWidget, atabRawMon),
    CONTROL(QWidget, atabLog), CONTROL(QSplitter, asplQso), CONTROL(TMyPanel, mpnlQsoInput),
    CONTROL(TMyPanel, mpnlQsoData), CONTROL(TMyPanel, mpnlQsoDataDuplex), CONTROL(TMyInputMemo, mimMain),
    CONTROL(TRichView, rvKvx), CONTROL(TRichView, rvDuplex), CONTROL(TRichView, rvMon), CONTROL(TRichView, rvLog),
    CONTROL(TRVStyle, RVStyleMain), CONTROL(QMenu, apmnuChat), CONTROL(QAction, mnuCopy),
    CONTROL(QAction, mnuPaste), CONTROL(QAction, mnuClear), CONTROL(QAction, mnuClearAll),
    // event list, transfer panel and debug panel
    CONTROL(TMyPanel, mpnlMainBottomEvents), CONTROL(QListWidget, lbxEvents), CONTROL(TMyPanel, MyPanel5),
    CONTROL(TMyPanel, pnlSpeed), CONTROL(QLabel, lblTimeElap), CONTROL(QLabel, lblTimeRemain),
    CONTROL(QLabel, lblTimeTrans), CONTROL(QLabel, lblSpeedA), CONTROL(QLabel, lblSpeedAMax),
    CONTROL(QLabel, lblSpeedD), CONTROL(TSpeedDisplay, spdTransfer), CONTROL(TMyPanel, mpnlDesigner),
    CONTROL(QLabel, lblPT), CONTROL(QLabel, lblConStatus), CONTROL(QLabel, lblCmdCount),
    CONTROL(QLabel, lblDataChnCount), CONTROL(QLabel, lblSta), CONTROL(QLabel, lblPerformRx),
    CONTROL(QPushButton, mbtnAleSetup), CONTROL(QPushButton, mbtnErrBinRx), CONTROL(QPushButton, mbtnMms),
    CONTROL(QPushButton, mbtnMmc), CONTROL(QPushButton, MyButton1), CONTROL(QPushButton, mbtnPoll),
    CONTROL(QPushButton, mbtnV24), CONTROL(QPushButton, mbtnErrToKvx), CONTROL(QPushButton, mbtnErrFromKvx),
    CONTROL(QPushButton, mbtnSimScanStop), CONTROL(QLabel, lblStatus), CONTROL(QLabel, lblLinkStatus),
    // notices and hints
    CONTROL(TSmartMsgBox, asmbMain), CONTROL(TMyHint, mhMain),
};

#undef CONTROL

// An empty subclass that gives these tests their own suite name on top of the shared forms
// fixture.
class MainControlNames : public FormsFixture {};

TEST_F(MainControlNames, EveryControlIsFoundOnceByItsOwnNameAndHasItsClass) {
  CreateFormsOnVirtualTime();
  // Stops the test here, because without a main window every lookup in the loop would fail.
  ASSERT_NE(frmMain, nullptr);
  for (const ControlCase& c : kControls) {
    // Collects every object in the main window with this name, so the size check below catches
    // both a missing control (0 found) and a duplicate (2 or more).
    const QList<QObject*> found = MainWindowObjectsNamed(c.name);
    // Being fatal, this ends the test at the first bad name, so found.first() below is never
    // called on an empty list.
    ASSERT_EQ(found.size(), 1) << c.name;
    EXPECT_TRUE(c.hasClass(found.first())) << c.name << " is not a " << c.className;
    // The typed lookup must return the very object the raw name search found.
    EXPECT_EQ(MainControl<QObject>(c.name), found.first()) << c.name;
  }
}

TEST_F(MainControlNames, LookUpFailsTheTestForAMissingAmbiguousOrMistypedControl) {
  CreateFormsOnVirtualTime();
  // EXPECT_NONFATAL_FAILURE passes only if the inner statement records a nonfatal failure whose
  // message contains this text, so MainControl must both report a failure and throw
  // MainControlMissing.
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(MainControl<QLabel>("lblNoSuchControl"), MainControlMissing),
                          "\"lblNoSuchControl\": no object");
  // mbtnConKvx exists but is not a QLabel, and the failure message names the class it actually
  // has.
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(MainControl<QLabel>("mbtnConKvx"), MainControlMissing),
                          "\"mbtnConKvx\" is a TMyButton");
  // A second object of the same name makes the name ambiguous.
  auto* twin = new QObject(frmMain);
  // Parenting the twin to frmMain puts it in the window's object tree, so a search for rvKvx now
  // finds two objects.
  twin->setObjectName(QStringLiteral("rvKvx"));
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(MainControl<TRichView>("rvKvx"), MainControlMissing),
                          "\"rvKvx\": 2 objects");
  // Deleting the twin takes it out of frmMain's children and makes the name unique again; the next
  // line checks that the lookup works once more.
  delete twin;
  EXPECT_NE(MainControl<TRichView>("rvKvx"), nullptr);
}

TEST_F(MainControlNames, LookUpFailsWithoutAMainWindow) {
  // This test never creates the forms, so frmMain is still null here.
  ASSERT_EQ(frmMain, nullptr);
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(MainControl<QWidget>("rvKvx"), MainControlMissing), "no main window");
}

}  // namespace
