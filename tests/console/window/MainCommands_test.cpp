/*
 * Drives the main window's commands as the operator uses them: the title bar's full-screen and
 * window buttons and double clicks, the frame edges, the program icon with its splash and close,
 * the close question, the chat popup menu, the operator switches, F11 and F12 with the radio
 * command files, Esc in the input editor, and the debug panel. Each test calls CreateForms before
 * touching any control, then finds controls by object name through the MainControl helpers.
 * Results are read from the event list, with each entry cut down to its text. Only the entries
 * added after a count taken before the action are compared. Core state is set through Drive and
 * read through Inside, so the window's reaction to a state is checked apart from how the core
 * reaches that state.
 */
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/MyTools.h"
#include "console/window/ProgramEntry.h"
#include "platform/RichView.h"
#include "console/views/Cmd.h"
#include "console/views/Info.h"
#include "support/AppFixture.h"
#include "support/VirtualTimers.h"
#include "support/MainWindowControls.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

class MainCommands : public FormsFixture {
 protected:
  // The texts of the event list, without level code and stamp.
  QStringList Events() const {
    // Each call rereads the whole list widget, so entries appended since an earlier count are
    // included.
    QStringList out;
    for (int i = 0; i < MainControl<QListWidget>("lbxEvents")->count(); ++i) {
      const QString t = MainControl<QListWidget>("lbxEvents")->item(i)->text();
      // Everything up to and including the first ") " is dropped: "(a) b) c" leaves "b) c", and a
      // text without that pair is kept whole.
      const int at = t.indexOf(QLatin1String(") "));
      out << (at >= 0 ? t.mid(at + 2) : t);
    }
    return out;
  }
  // Tests note Events().size() before an action and pass it here, so only the entries the action
  // added are compared.
  QStringList EventsSince(int from) const { return Events().mid(from); }
  // The file goes into AppDir(), where the F11 and F12 handlers find trxremgo.dat and
  // trxremend.dat. QFile closes it when f leaves scope, before the key is pressed. A failed ASSERT
  // leaves only this helper.
  void WriteAppFile(const QString& name, const QByteArray& data) {
    QFile f(AppDir() + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // Adds one line to the view's document and formats it, giving Clear, Copy and ItemCount
  // something to act on.
  static void Put(TRichView* rv, const QString& text) {
    rv->Doc().AddItem(text, 0, 0);
    rv->Format();
  }
};

// ---- title bar ----

TEST_F(MainCommands, FullScreenFillsTheWorkAreaAndBackRestoresTheGeometry) {
  CreateForms();
  frmMain->show();
  // A geometry unlike any default, so a restore can be told apart from a reset.
  const QRect before(37, 41, 700, 520);
  frmMain->setGeometry(before);
  // availableGeometry is the screen minus taskbars and docks, which is what full screen must fill
  // exactly.
  const QRect work = frmMain->screen()->availableGeometry();
  // The two buttons show different pictures; the glyph's lower left pixel
  // is its background, which the button leaves out.
  const QImage back = MainButton("mbtnWindowScreen")->CaptionBitmap();
  EXPECT_NE(back, MainButton("mbtnFullScreen")->CaptionBitmap());
  EXPECT_EQ(back.pixel(0, back.height() - 1), qRgb(255, 255, 255));

  // The second round proves the toggle still works after a restore and brings back the same
  // geometry again.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    MainButton("mbtnFullScreen")->Click();
    EXPECT_TRUE(frmMain->FullScreen());
    EXPECT_EQ(frmMain->geometry(), work);
    EXPECT_TRUE(MainButton("mbtnWindowScreen")->isVisibleTo(frmMain));
    EXPECT_FALSE(MainButton("mbtnFullScreen")->isVisibleTo(frmMain));
    for (QWidget* e : {MainLabel("imgFrameTop"), MainLabel("imgFrameLeft"), MainLabel("imgFrameRight"),
                       MainLabel("imgFrameBottom"), MainLabel("imgFrameBottomR")})
      EXPECT_FALSE(e->isVisibleTo(frmMain)) << e->objectName().toStdString();
    // Only the title label still drags the window.
    EXPECT_FALSE(MainPanel("mpnlTitle")->Move());

    MainButton("mbtnWindowScreen")->Click();
    EXPECT_FALSE(frmMain->FullScreen());
    // Back restores exactly the geometry set before full screen, position included.
    EXPECT_EQ(frmMain->geometry(), before);
    EXPECT_TRUE(MainButton("mbtnFullScreen")->isVisibleTo(frmMain));
    EXPECT_FALSE(MainButton("mbtnWindowScreen")->isVisibleTo(frmMain));
    EXPECT_TRUE(MainLabel("imgFrameBottomR")->isVisibleTo(frmMain));
    EXPECT_TRUE(MainPanel("mpnlTitle")->Move());
  }
}

TEST_F(MainCommands, DoubleClicksOnTheTitleToggleFullScreenAndBack) {
  CreateForms();
  frmMain->show();
  const QRect before(20, 30, 660, 500);
  frmMain->setGeometry(before);
  // Both the title panel and the program name label take the double click; the casts give the
  // initializer list a single element type.
  for (QWidget* title :
       {static_cast<QWidget*>(MainPanel("mpnlTitle")), static_cast<QWidget*>(MainLabel("htmLblPrgName"))}) {
    SCOPED_TRACE(title->objectName().toStdString());
    QTest::mouseDClick(title, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(frmMain->FullScreen());
    QTest::mouseDClick(title, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(frmMain->FullScreen());
    EXPECT_EQ(frmMain->geometry(), before);
    // Only the left button double-clicks.
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
      QTest::mouseDClick(title, other, {}, QPoint(5, 5));
      EXPECT_FALSE(frmMain->FullScreen());
    }
  }
}

TEST_F(MainCommands, FrameEdgesLineTheWindowAndFollowItsSize) {
  CreateForms();
  frmMain->show();
  // QRect's bottom and right are the last pixel row and column, so the 720 by 530 window gives 529
  // and 719 for the frame labels that follow its size.
  frmMain->resize(720, 530);
  EXPECT_EQ(MainLabel("imgFrameTop")->geometry().top(), 0);
  EXPECT_EQ(MainLabel("imgFrameTop")->width(), 720);
  EXPECT_EQ(MainLabel("imgFrameBottom")->geometry().bottom(), 529);
  EXPECT_EQ(MainLabel("imgFrameLeft")->geometry().left(), 0);
  EXPECT_EQ(MainLabel("imgFrameRight")->geometry().right(), 719);
  EXPECT_EQ(MainLabel("imgFrameBottomR")->geometry().bottomRight(), QPoint(719, 529));
  // The cursors show which way each edge resizes: vertically at the top, horizontally at the
  // sides, diagonally at the lower right corner.
  EXPECT_EQ(MainLabel("imgFrameTop")->cursor().shape(), Qt::SizeVerCursor);
  EXPECT_EQ(MainLabel("imgFrameLeft")->cursor().shape(), Qt::SizeHorCursor);
  EXPECT_EQ(MainLabel("imgFrameBottomR")->cursor().shape(), Qt::SizeFDiagCursor);
}

TEST_F(MainCommands, ProgramIconShowsTheSplashAgainUntilItIsClicked) {
  CreateForms();
  frmMain->show();
  ASSERT_FALSE(MainLabel("imgMainIcon")->pixmap().isNull());
  // A splash on a virtual clock whose start display is over.
  VirtualTimers& clock = virtualTime_;  // outlives the splash, which the fixture deletes
  // The splash made by CreateForms is swapped for one on the virtual clock, and WireSmallWindows
  // connects the new one to the main window so the icon click reaches it.
  delete frmInfo;
  frmInfo = new TfrmInfo(nullptr, clock.Source());
  WireSmallWindows();
  frmInfo->show();
  // Five virtual seconds end the start display, so the splash has hidden itself before the icon is
  // clicked.
  clock.Advance(5000);
  ASSERT_FALSE(frmInfo->isVisible());

  QTest::mouseClick(MainLabel("imgMainIcon"), Qt::LeftButton);
  EXPECT_TRUE(frmInfo->isVisible());
  // A minute later the splash opened from the icon is still up: it waits for a click, not for the
  // clock.
  clock.Advance(60000);
  EXPECT_TRUE(frmInfo->isVisible());
  // Its lower right corner on the main window's.
  EXPECT_EQ(frmInfo->frameGeometry().bottomRight(), frmMain->frameGeometry().bottomRight());
  QTest::mouseClick(frmInfo->lblNotice, Qt::LeftButton);
  EXPECT_FALSE(frmInfo->isVisible());
}

TEST_F(MainCommands, DoubleClickOnTheProgramIconClosesLikeTheCloseButton) {
  CreateForms();
  frmMain->show();
  Drive(Core()).con.SetConnectionKind(ctOutMirbak);  // a station is connected
  // With a station connected the close path asks, and answering No keeps the window open, so a
  // single dialog shows that the left double click took the close button's path while the right
  // one did nothing.
  msgAnswer_ = mrNo;
  QTest::mouseDClick(MainLabel("imgMainIcon"), Qt::RightButton);
  EXPECT_TRUE(msgDialogs_.isEmpty());
  QTest::mouseDClick(MainLabel("imgMainIcon"), Qt::LeftButton);
  ASSERT_EQ(msgDialogs_.size(), 1);
  EXPECT_TRUE(frmMain->isVisible());
}

// ---- closing ----

TEST_F(MainCommands, CloseAsksOnlyWhileAStationIsConnected) {
  struct Case {
    bool connected;
    int answer;
    bool asked;
    bool closes;
  };
  // Each case gives whether a station is connected, the answer to the question, whether the
  // question comes, and whether closed is emitted.
  const Case cases[] = {{false, mrNo, false, true}, {true, mrNo, true, false}, {true, mrYes, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "connected " << c.connected << " answer " << c.answer);
    // Forms are created and destroyed per case, so each close starts on a fresh window.
    CreateForms();
    frmMain->show();
    Drive(Core()).con.SetConnectionKind(c.connected ? ctOutMirbak : ctNil);
    msgAnswer_ = c.answer;
    msgDialogs_.clear();
    QSignalSpy closed(frmMain, &TfrmMain::closed);
    MainButton("mbtnClose")->Click();
    ASSERT_EQ(msgDialogs_.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(msgDialogs_[0].text, QStringLiteral("You are already connected now.\n\rAre sure to exit the program?"));
      EXPECT_EQ(msgDialogs_[0].type, mmWarning);
      EXPECT_TRUE(msgDialogs_[0].yesNo);
    }
    EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
    // The close gate is set to shut down only when a connected station is left on Yes; closing
    // while idle does not set it.
    EXPECT_EQ(Inside(Core()).closeGate.ShutDown(), c.connected && c.answer == mrYes);
    DestroyForms();
  }
}

TEST_F(MainCommands, CloseDuringAShutdownDoesNotAskAgain) {
  CreateForms();
  frmMain->show();
  Drive(Core()).con.SetConnectionKind(ctOutMirbak);  // a station is connected
  // With a shutdown already under way, the question is skipped even though a station is connected.
  Drive(Core()).closeGate.SetShutDown(true);
  QSignalSpy closed(frmMain, &TfrmMain::closed);
  MainButton("mbtnClose")->Click();
  EXPECT_TRUE(msgDialogs_.isEmpty());
  EXPECT_EQ(closed.count(), 1);
}

// ---- chat popup menu ----

TEST_F(MainCommands, PasteIsOfferedOnlyOnTheInputEditor) {
  CreateForms();
  const std::pair<QWidget*, bool> cases[] = {
      {MainControl<TMyInputMemo>("mimMain"), true}, {MainRichView("rvKvx"), false}, {MainRichView("rvDuplex"), false}};
  for (auto [control, paste] : cases) {
    SCOPED_TRACE(control->objectName().toStdString());
    // PrepareChatMenu sets the menu up for the given control: Paste shows only for the input
    // editor, and each control gets a custom context menu policy, so its right clicks emit
    // customContextMenuRequested instead of opening a default menu.
    frmMain->PrepareChatMenu(control);
    EXPECT_EQ(MainControl<QAction>("mnuPaste")->isVisible(), paste);
    EXPECT_EQ(control->contextMenuPolicy(), Qt::CustomContextMenu);
  }
  QStringList items;
  // Separators are written as "-" so the order, gaps included, is compared as one list.
  for (QAction* a : MainControl<QMenu>("apmnuChat")->actions())
    items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items, (QStringList{"Copy", "Paste", "-", "Clear", "Clear All"}));
}

TEST_F(MainCommands, ClearEmptiesOnlyTheControlTheMenuWasOpenedOn) {
  CreateForms();
  struct Case {
    QWidget* on;
    bool inputCleared, chatCleared, duplexCleared;
  };
  // Each row names the control the menu is opened on and which of the three controls it expects to
  // be emptied.
  const Case cases[] = {{MainControl<TMyInputMemo>("mimMain"), true, false, false},
                        {MainRichView("rvKvx"), false, true, false},
                        {MainRichView("rvDuplex"), false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on->objectName().toStdString());
    // All three are refilled before each case, so a clear done by an earlier case cannot pass for
    // this one's.
    MainControl<TMyInputMemo>("mimMain")->setPlainText(QStringLiteral("typed"));
    MainRichView("rvKvx")->Clear();
    MainRichView("rvDuplex")->Clear();
    Put(MainRichView("rvKvx"), QStringLiteral("chat line"));
    Put(MainRichView("rvDuplex"), QStringLiteral("duplex line"));
    frmMain->PrepareChatMenu(c.on);
    MainControl<QAction>("mnuClear")->trigger();
    EXPECT_EQ(MainControl<TMyInputMemo>("mimMain")->toPlainText().isEmpty(), c.inputCleared);
    EXPECT_EQ(MainRichView("rvKvx")->Doc().ItemCount() == 0, c.chatCleared);
    EXPECT_EQ(MainRichView("rvDuplex")->Doc().ItemCount() == 0, c.duplexCleared);
  }
  MainControl<TMyInputMemo>("mimMain")->setPlainText(QStringLiteral("typed"));
  Put(MainRichView("rvKvx"), QStringLiteral("chat line"));
  Put(MainRichView("rvDuplex"), QStringLiteral("duplex line"));
  // Clear All empties all three whatever control the menu was opened on; here it is the chat view.
  frmMain->PrepareChatMenu(MainRichView("rvKvx"));
  MainControl<QAction>("mnuClearAll")->trigger();
  EXPECT_TRUE(MainControl<TMyInputMemo>("mimMain")->toPlainText().isEmpty());
  EXPECT_EQ(MainRichView("rvKvx")->Doc().ItemCount(), 0);
  EXPECT_EQ(MainRichView("rvDuplex")->Doc().ItemCount(), 0);
}

TEST_F(MainCommands, CopyTakesTheSelectionOfTheControlTheMenuWasOpenedOn) {
  CreateForms();
  QClipboard* clip = QGuiApplication::clipboard();
  MainControl<TMyInputMemo>("mimMain")->setPlainText(QStringLiteral("first\nsecond"));
  MainControl<TMyInputMemo>("mimMain")->selectAll();
  Put(MainRichView("rvKvx"), QStringLiteral("from the chat"));
  // Offsets 0 to 13 in item 0 span "from the chat", which is 13 characters long.
  MainRichView("rvKvx")->Doc().SetSelection(0, 0, 0, 13);
  clip->setText(QStringLiteral("untouched"));

  // The editor's copy comes first, then the view's, so each check shows the clipboard replaced by
  // the selection of the control the menu was last opened on.
  frmMain->PrepareChatMenu(MainControl<TMyInputMemo>("mimMain"));
  MainControl<QAction>("mnuCopy")->trigger();
  EXPECT_EQ(clip->text(), QStringLiteral("first\nsecond"));
  frmMain->PrepareChatMenu(MainRichView("rvKvx"));
  MainControl<QAction>("mnuCopy")->trigger();
  EXPECT_EQ(clip->text(), QStringLiteral("from the chat"));
}

// Paste from the chat menu: the clipboard goes to the peer as one piece on
// the data channel and is shown in the editor without being handed over a
// second time; opened on a view, Paste does nothing.
TEST_F(MainCommands, PasteGoesToThePeerAndIntoTheInputEditor) {
  CreateForms();
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted text"));
  Drive(Core()).con.SetConnectionKind(ctOutMirbak);  // a station is connected
  // The data queue is emptied first, so the single item counted below is the paste.
  Drive(Core()).hm.ClearTxData();
  frmMain->PrepareChatMenu(MainControl<TMyInputMemo>("mimMain"));
  MainControl<QAction>("mnuPaste")->trigger();
  EXPECT_TRUE(MainControl<TMyInputMemo>("mimMain")->toPlainText().endsWith(QStringLiteral("pasted text")));
  ASSERT_EQ(Inside(Inside(Core()).hm).queues.strlTxData.size(), 1);
  const QByteArray item = Parts(Inside(Core()).hm).queues.DataItemsText().first().toLatin1();
  // The item starts with the two characters "04"; the rest is the pasted bytes in hex, which
  // decode to the text with a carriage return after it.
  EXPECT_EQ(item.left(2), QByteArray("04"));
  EXPECT_EQ(HexToAnsi(item.mid(2)), QByteArray("pasted text\r"));

  Drive(Core()).hm.ClearTxData();
  const QString before = MainControl<TMyInputMemo>("mimMain")->toPlainText();
  frmMain->PrepareChatMenu(MainRichView("rvKvx"));
  // Opened on the chat view, the paste handler is called directly, since the menu hides Paste
  // there; the editor text and the queue must stay as they were.
  frmMain->ChatMenuPaste();
  EXPECT_EQ(MainControl<TMyInputMemo>("mimMain")->toPlainText(), before);
  EXPECT_TRUE(Inside(Inside(Core()).hm).queues.strlTxData.isEmpty());
}

// ---- the operator switches ----

// B, ERR BIN-RX, DUPLEX and ALE ONLY hand their clicks to the core and
// show its state, also when the core turns a switch itself.
TEST_F(MainCommands, OperatorSwitchButtonsShowTheCoresStateAndHandOnClicks) {
  using app::TOperatorSwitch;
  CreateForms();
  struct Case {
    const char* name;
    TOperatorSwitch sw;
    std::function<void()> click;
    std::function<bool()> shownDown;
  };
  const auto pushButton = [](const char* name) { return MainControl<QPushButton>(name); };
  const Case cases[] = {
      {"mbtnBin", TOperatorSwitch::Bin, [&] { pushButton("mbtnBin")->click(); },
       [&] { return pushButton("mbtnBin")->isChecked(); }},
      {"mbtnErrBinRx", TOperatorSwitch::ErrBinRx, [&] { pushButton("mbtnErrBinRx")->click(); },
       [&] { return pushButton("mbtnErrBinRx")->isChecked(); }},
      {"mbtnDuplex", TOperatorSwitch::Duplex, [] { MainButton("mbtnDuplex")->Click(); },
       [] { return MainButton("mbtnDuplex")->Down(); }},
      {"mbtnAleOnly", TOperatorSwitch::AleOnly, [] { MainButton("mbtnAleOnly")->Click(); },
       [] { return MainButton("mbtnAleOnly")->Down(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from whatever state the core holds, so it works whether the switch begins
    // up or down.
    const bool start = Core().SwitchDown(c.sw);
    EXPECT_EQ(c.shownDown(), start);
    c.click();
    EXPECT_EQ(Core().SwitchDown(c.sw), !start);
    EXPECT_EQ(c.shownDown(), !start);
    // Setting the switch in the core, not through the button, must move the button too.
    Drive(Core()).switches.Set(c.sw, start);
    EXPECT_EQ(c.shownDown(), start);
  }
  // A received file takes ERR BIN-RX: the button pops up.
  pushButton("mbtnErrBinRx")->click();
  EXPECT_TRUE(Drive(Core()).switches.TakeErrBinRx());
  EXPECT_FALSE(pushButton("mbtnErrBinRx")->isChecked());
}

// ---- F11 and F12 ----

TEST_F(MainCommands, F12TurnsRemoteOnAndTheScannerOnAndOffForLackOfFrequencies) {
  CreateForms();
  frmMain->show();
  // Blank lines count: "FA00", the empty line and "FB01" give 3, and the final line end adds none,
  // as the F11 cases also show.
  WriteAppFile(QStringLiteral("trxremgo.dat"), "FA00\r\n\r\nFB01\r\n");
  const int from = Events().size();
  QTest::keyClick(frmMain, Qt::Key_F12);
  // With no scan frequencies the scanner turns off again right after turning on, leaving the scan
  // button up, the scan timer stopped and the call button enabled.
  EXPECT_EQ(EventsSince(from),
            (QStringList{"Turned remote on...", "Initialize 3 radio commands...", "Turned scanner on...",
                         "No scan frequency defined!", "Turned scanner off..."}));
  EXPECT_TRUE(MainButton("mbtnRemote")->Down());
  EXPECT_FALSE(MainButton("mbtnScan")->Down());
  EXPECT_FALSE(Inside(Core()).timScan.isActive());
  EXPECT_TRUE(MainButton("mbtnCall")->isEnabled());
  // The remote and scan buttons stay hidden, so F12 works without them on screen.
  EXPECT_FALSE(MainButton("mbtnRemote")->isVisibleTo(frmMain));
  EXPECT_FALSE(MainButton("mbtnScan")->isVisibleTo(frmMain));

  // REMOTE is on already: the second F12 leaves it alone.
  const int second = Events().size();
  QTest::keyClick(frmMain, Qt::Key_F12);
  EXPECT_EQ(EventsSince(second),
            (QStringList{"Turned scanner on...", "No scan frequency defined!", "Turned scanner off..."}));

  // F11 turns REMOTE off; without trxremend.dat only its own line.
  const int third = Events().size();
  QTest::keyClick(frmMain, Qt::Key_F11);
  EXPECT_EQ(EventsSince(third), QStringList{"Turned remote off..."});
  EXPECT_FALSE(MainButton("mbtnRemote")->Down());
}

// Key preview: the window's keys work in every control, the input editor
// included, where the operator types.  Esc there opens the command window
// and is not typed: no control code reaches the editor or the peer.
TEST_F(MainCommands, EscInTheInputEditorOpensTheCommandWindowAndTypesNothing) {
  CreateForms();
  frmMain->show();
  Drive(Core()).hm.ClearTxData();
  // ctrlKeys and handedOver record what the editor signals; if both stay empty, Esc was neither
  // sent as a control key nor handed over as text.
  QList<char16_t> ctrlKeys;
  QStringList handedOver;
  QObject::connect(MainControl<TMyInputMemo>("mimMain"), &TMyInputMemo::OnCtrlKeyPress, frmMain,
                   [&](char16_t key) { ctrlKeys << key; });
  QObject::connect(MainControl<TMyInputMemo>("mimMain"), &TMyInputMemo::OnNewTextInput, frmMain,
                   [&](const QString& text) {
                     if (!text.isEmpty()) handedOver << text;
                   });
  MainControl<TMyInputMemo>("mimMain")->setFocus();
  QTest::keyClicks(MainControl<TMyInputMemo>("mimMain"), QStringLiteral("ab"));  // a word not handed over yet
  bool cmdShown = false;
  // The command window runs a modal loop that blocks keyClick. The zero timer fires inside that
  // loop, notes whether the window is visible and modal, and closes it so the key call returns.
  QTimer closeCmd;  // ends the modal call (and dies with the test if it never runs)
  closeCmd.setSingleShot(true);
  QObject::connect(&closeCmd, &QTimer::timeout, frmCmd, [&] {
    cmdShown = frmCmd->isVisible() && frmCmd->isModal();
    frmCmd->mbtnClose->Click();
  });
  closeCmd.start(0);
  QTest::keyClick(MainControl<TMyInputMemo>("mimMain"), Qt::Key_Escape);
  EXPECT_TRUE(cmdShown);
  EXPECT_FALSE(frmCmd->isVisible());
  EXPECT_TRUE(ctrlKeys.isEmpty());
  EXPECT_TRUE(handedOver.isEmpty());
  EXPECT_TRUE(Inside(Inside(Core()).hm).queues.strlTxData.isEmpty());
  // "ab" is still in the editor and still buffered, so Esc neither typed a character nor flushed
  // the word.
  EXPECT_EQ(MainControl<TMyInputMemo>("mimMain")->toPlainText(), QStringLiteral("ab"));
  EXPECT_TRUE(MainControl<TMyInputMemo>("mimMain")->BufferAktive());

  // The function keys reach the window from the editor too.
  const int from = Events().size();
  // F11 pressed in the editor reaches the window: remote turns on and the editor's text stays
  // unchanged.
  QTest::keyClick(MainControl<TMyInputMemo>("mimMain"), Qt::Key_F11);
  EXPECT_EQ(EventsSince(from), QStringList{"Turned remote on..."});
  EXPECT_TRUE(MainButton("mbtnRemote")->Down());
  EXPECT_EQ(MainControl<TMyInputMemo>("mimMain")->toPlainText(), QStringLiteral("ab"));
}

TEST_F(MainCommands, F11CountsTheLinesOfTheRadioCommandFiles) {
  struct Case {
    QByteArray go, end;
    QStringList on, off;
  };
  // An empty file logs no count line; "one" without a line end is 1; "a\nb\n" is 2; "\r\n" is 1;
  // "x\r\n\r\ny" is 3, its blank line included.
  const Case cases[] = {
      {"", "", {"Turned remote on..."}, {"Turned remote off..."}},
      {"one", "a\nb\n", {"Turned remote on...", "Initialize 1 radio commands..."},
       {"Turned remote off...", "Deinitialize 2 radio commands..."}},
      {"\r\n", "x\r\n\r\ny", {"Turned remote on...", "Initialize 1 radio commands..."},
       {"Turned remote off...", "Deinitialize 3 radio commands..."}},
  };
  CreateForms();
  frmMain->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.go.toStdString() + " / " + c.end.toStdString());
    WriteAppFile(QStringLiteral("trxremgo.dat"), c.go);
    WriteAppFile(QStringLiteral("trxremend.dat"), c.end);
    // Each case presses F11 twice, turning remote on with the go file and off with the end file;
    // from is taken again so the two lists stay apart.
    int from = Events().size();
    QTest::keyClick(frmMain, Qt::Key_F11);
    EXPECT_EQ(EventsSince(from), c.on);
    from = Events().size();
    QTest::keyClick(frmMain, Qt::Key_F11);
    EXPECT_EQ(EventsSince(from), c.off);
  }
}

// ---- debug panel ----

TEST_F(MainCommands, DebugButtons) {
  CreateForms();
  frmMain->show();
  // The spy counts smart messages; MyButton1 must show the connected notice exactly once.
  QSignalSpy notices(frmMain, &TfrmMain::smartMsgShown);
  MainControl<QPushButton>("MyButton1")->click();
  ASSERT_EQ(notices.count(), 1);
  EXPECT_EQ(notices[0][0].toString(), TfrmMain::SmartMsgHtml(QStringLiteral("connected")));
  const int from = Events().size();
  MainControl<QPushButton>("mbtnMms")->click();
  MainControl<QPushButton>("mbtnMmc")->click();
  // mbtnMms and mbtnMmc add neither a notice nor an event.
  EXPECT_EQ(notices.count(), 1);
  EXPECT_EQ(Events().size(), from);
  // All three debug buttons sit on mpnlDesigner.
  for (QWidget* w : {static_cast<QWidget*>(MainControl<QPushButton>("mbtnMms")),
                     static_cast<QWidget*>(MainControl<QPushButton>("mbtnMmc")),
                     static_cast<QWidget*>(MainControl<QPushButton>("MyButton1"))})
    EXPECT_EQ(w->parentWidget(), MainPanel("mpnlDesigner"));
}

TEST_F(MainCommands, ThirdDoubleClickOnTheModemTypeShowsTheDebugLamps) {
  CreateForms();
  frmMain->show();
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    QTest::mouseDClick(MainLabel("lblKvxTyp"), Qt::LeftButton);
    // The request and watchdog lamps stay hidden after the first and second double click and show
    // at the third.
    const bool shown = i >= 3;
    EXPECT_EQ(MainPanel("mpnlKvxReq")->isVisibleTo(frmMain), shown);
    EXPECT_EQ(MainPanel("mpnlPcReq")->isVisibleTo(frmMain), shown);
    EXPECT_EQ(MainPanel("mpnlPcWd")->isVisibleTo(frmMain), shown);
  }
}

}  // namespace
