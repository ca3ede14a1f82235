/*
 * Tests the message dialog in three ways: its layout after `Prepare`, its behaviour when shown
 * modally, and the handler hook that answers in place of the window. The layout tests call
 * `Prepare` on a dialog that is never shown and check sizes, positions, hidden buttons and the
 * centred window position. The shown tests go through `RunShown`: a zero-delay timer acts on
 * whatever dialog is the active modal widget, and a 5-second guard ends any dialog left open. The
 * hook test installs a handler, checks what each public call hands it, and then removes it.
 */
#include "foundation/controls/MyMsgDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyLabel.h"
#include "foundation/controls/MyPanel.h"

namespace {

// Height of `lines` lines of the message font.
int TextHeight(int lines) {
  // The expected message font is Arial at 13 pixels. The first line counts its full height and
  // each further line adds one line spacing, so three lines give height + 2 × lineSpacing.
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(13);
  const QFontMetrics fm(f);
  return fm.height() + (lines - 1) * fm.lineSpacing();
}

TEST(MyMsgDialogLayout, OneLineMessageKeepsTheMinimumSizeAndCentresOk) {
  TfrmMyMsgDialog d;
  d.Prepare(QStringLiteral("Link lost."), mmError, false);
  // 180 is the minimum width. The height is h + 80 with h = 32, the picture's height, because one
  // line of text is shorter than the picture.
  EXPECT_EQ(d.size(), QSize(180, 112));
  EXPECT_EQ(d.mpnlHead->geometry(), QRect(0, 0, 180, 25));
  EXPECT_EQ(d.mpnlMain->geometry(), QRect(0, 25, 180, 87));
  // OK is centred: half the width (90) minus half the 75-pixel button (37 by integer division)
  // gives x 53. The top is h + 20 = 52.
  EXPECT_EQ(d.mbtnOk->geometry(), QRect(90 - 37, 52, 75, 25));
  EXPECT_FALSE(d.mbtnOk->isHidden());
  EXPECT_TRUE(d.mbtnYes->isHidden());
  EXPECT_TRUE(d.mbtnNo->isHidden());
  EXPECT_TRUE(d.mpnlAdvance->isHidden());
  EXPECT_EQ(d.imgPic->geometry(), QRect(10, 10, 32, 32));
  EXPECT_EQ(d.lblInfo->pos(), QPoint(50, 10));
  EXPECT_EQ(d.lblInfo->text(), QStringLiteral("Link lost."));
  // Centred on the primary screen.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The dialog is centred by half its size, 90 and 56, subtracted from the screen centre.
  EXPECT_EQ(d.pos(), QPoint(screen.width() / 2 - 90, screen.height() / 2 - 56));
  EXPECT_TRUE(d.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(MyMsgDialogLayout, TallAndWideTextsGrowTheWindowAndMoveTheButtons) {
  struct Case {
    QString text;
    int lines;
    bool yesNo;
  };
  // These cases mix "\r\n", "\n\r", a lone "\r" and a lone "\n". The expected line counts show
  // that each of them makes exactly one break, and the label's text then holds one "\n" per break.
  const Case cases[] = {
      {QStringLiteral("one\r\ntwo\r\nthree"), 3, false},
      {QStringLiteral("You are already connected now.\n\rAre sure to exit the program?"), 2, true},
      {QStringLiteral("a\rb\nc\n\rd"), 4, true},
      {QString(60, QLatin1Char('W')), 1, false},
  };
  for (const Case& c : cases) {
    TfrmMyMsgDialog d;
    d.Prepare(c.text, mmWarning, c.yesNo);
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(d.lblInfo->text().count(QLatin1Char('\n')), c.lines - 1);
    EXPECT_EQ(d.lblInfo->height(), TextHeight(c.lines));
    // h is the taller of the 32-pixel picture and the text. The window is h + 80 high and the
    // buttons sit at h + 20, so a one-line text gives 112 and 52, as in the first test.
    const int h = std::max(32, TextHeight(c.lines));
    // The width is the label width plus 60, but never less than 180.
    const int w = std::max(180, d.lblInfo->width() + 60);
    EXPECT_EQ(d.size(), QSize(w, h + 80));
    const int top = h + 20;
    if (c.yesNo) {
      // Yes and No are each 75 wide with a 10-pixel gap, centred as a pair. With w = 180, Yes sits
      // at x 10 and No at x 95.
      EXPECT_EQ(d.mbtnYes->pos(), QPoint(w / 2 - 75 - 5, top));
      EXPECT_EQ(d.mbtnNo->pos(), QPoint(w / 2 + 5, top));
    } else {
      EXPECT_EQ(d.mbtnOk->pos(), QPoint(w / 2 - 37, top));
    }
    // The main panel fills everything below the 25-pixel head.
    EXPECT_EQ(d.mpnlMain->height(), h + 80 - 25);
  }
  // The wide text really is wider than the minimum.
  TfrmMyMsgDialog wide;
  wide.Prepare(QString(60, QLatin1Char('W')), mmInfo, false);
  EXPECT_GT(wide.width(), 180);
  EXPECT_EQ(wide.width(), wide.lblInfo->width() + 60);
}

TEST(MyMsgDialogLayout, HeadsPicturesAndButtonsPerType) {
  struct Case {
    TMyMsgType type;
    bool yesNo;
    const char* head;
  };
  const Case cases[] = {{mmError, false, "Error"},
                        {mmWarning, true, "Warning"},
                        {mmInfo, false, "Info"},
                        {mmConfirm, true, "Confirm"}};
  for (const Case& c : cases) {
    TfrmMyMsgDialog d;
    d.Prepare(QStringLiteral("x"), c.type, c.yesNo);
    EXPECT_EQ(d.mlblHead->text(), QString::fromLatin1(c.head));
    EXPECT_EQ(d.mlblHead->pos(), QPoint(5, 5));
    EXPECT_TRUE(d.mlblHead->Move());
    EXPECT_TRUE(d.mpnlHead->Move());
    // The corner pixel is transparent because magenta is masked out. The centre is compared on RGB
    // only (mask 0xFFFFFF), so alpha differences do not count.
    const QImage shown = d.imgPic->pixmap().toImage();
    const QImage& source = TfrmMyMsgDialog::imlPics().at(c.type);
    ASSERT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);  // magenta left out
    EXPECT_EQ(shown.pixel(16, 16) & 0xFFFFFF, source.pixel(16, 16) & 0xFFFFFF);
    EXPECT_EQ(d.mbtnYes->isHidden(), !c.yesNo);
    EXPECT_EQ(d.mbtnOk->isHidden(), c.yesNo);
  }
  // The four pictures differ.
  const auto& pics = TfrmMyMsgDialog::imlPics();
  ASSERT_EQ(pics.size(), 4);
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) EXPECT_NE(pics[a], pics[b]);
  TfrmMyMsgDialog d;
  // A dialog that was never prepared already has its captions, results, sizes and colours on all
  // three buttons.
  for (auto [btn, caption, result] : {std::tuple{d.mbtnOk, "OK", mrOk}, {d.mbtnYes, "Yes", mrYes}, {d.mbtnNo, "No", mrNo}}) {
    EXPECT_EQ(btn->Caption(), QString::fromLatin1(caption));
    EXPECT_EQ(btn->ModalResult(), result);
    EXPECT_EQ(btn->size(), QSize(75, 25));
    EXPECT_EQ(btn->Color(), 0xE2E2E2u);
  }
}

// The real window, shown modally: `act` runs once it is up, on the dialog
// that is showing.  A guard ends a dialog that nobody closed.
int RunShown(const std::function<int()>& call, const std::function<void(TfrmMyMsgDialog*)>& act) {
  // The zero-delay timer fires only once `call()` is inside the modal event loop, so
  // `activeModalWidget` is then the dialog. A failed ASSERT returns only from this lambda.
  QTimer::singleShot(0, [act] {
    auto* d = qobject_cast<TfrmMyMsgDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    act(d);
  });
  // If `act` leaves the dialog open, the guard ends it with `done(-1)` after 5 s, so `call`
  // returns instead of hanging. The guard lives on this stack frame and dies when `RunShown`
  // returns.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<TfrmMyMsgDialog*>(QApplication::activeModalWidget())) d->done(-1);
  });
  guard.start(5000);
  return call();
}

TEST(MyMsgDialogShown, ConfirmStartsOnYesSoEnterAnswersYesAndEscapeDoesNothing) {
  bool stillOpenAfterEscape = false;
  const int answer = RunShown([] { return MyMsgConfirm(QStringLiteral("Stop?")); },
                              [&](TfrmMyMsgDialog* d) {
                                EXPECT_EQ(d->focusWidget(), d->mbtnYes);
                                // Escape goes both to the focused Yes button and to the dialog
                                // itself, and the dialog is expected to stay visible after both.
                                QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
                                QTest::keyClick(d, Qt::Key_Escape);
                                stillOpenAfterEscape = d->isVisible();
                                QTest::keyClick(d->focusWidget(), Qt::Key_Return);
                              });
  EXPECT_TRUE(stillOpenAfterEscape);
  EXPECT_EQ(answer, mrYes);
}

TEST(MyMsgDialogShown, ButtonsGiveTheirResults) {
  EXPECT_EQ(RunShown([] { return MyMsgConfirm(QStringLiteral("Stop?")); },
                     [](TfrmMyMsgDialog* d) { QTest::mouseClick(d->mbtnNo, Qt::LeftButton); }),
            mrNo);
  EXPECT_EQ(RunShown([] { return MyMsgShow(QStringLiteral("Really?"), mmWarning); },
                     [](TfrmMyMsgDialog* d) {
                       EXPECT_EQ(d->mlblHead->text(), QStringLiteral("Warning"));
                       EXPECT_TRUE(d->mbtnYes->isVisible());
                       QTest::mouseClick(d->mbtnYes, Qt::LeftButton);
                     }),
            mrYes);
  bool okShown = false;
  RunShown(
      [] {
        MyMsgError(QStringLiteral("Can't open program log for writing."));
        return 0;
      },
      [&](TfrmMyMsgDialog* d) {
        okShown = d->mbtnOk->isVisible() && !d->mbtnYes->isVisible();
        EXPECT_EQ(d->focusWidget(), d->mbtnOk);
        QTest::mouseClick(d->mbtnOk, Qt::LeftButton);
      });
  EXPECT_TRUE(okShown);
  // Once the call has returned, no modal widget is left.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MyMsgDialogShown, ADialogOpenedWhileAnotherWaitsIsIndependentAndBothAreFreed) {
  QPointer<TfrmMyMsgDialog> first, second;
  int innerAnswer = -1;
  const int outer = RunShown([] { return MyMsgConfirm(QStringLiteral("first")); },
                             [&](TfrmMyMsgDialog* d) {
                               // Inside this callback a second `RunShown` starts a nested modal
                               // loop. Its own zero-delay timer then finds the second dialog as
                               // the active modal widget.
                               first = d;
                               // A timer of the program opens the second one.
                               innerAnswer = RunShown(
                                   [] { return MyMsgConfirm(QStringLiteral("second")); },
                                   [&](TfrmMyMsgDialog* d2) {
                                     second = d2;
                                     EXPECT_NE(d2, first.data());
                                     EXPECT_TRUE(first->isVisible());
                                     QTest::mouseClick(d2->mbtnNo, Qt::LeftButton);
                                   });
                               EXPECT_TRUE(first->isVisible());
                               QTest::mouseClick(d->mbtnYes, Qt::LeftButton);
                             });
  EXPECT_EQ(innerAnswer, mrNo);
  EXPECT_EQ(outer, mrYes);
  // The `QPointer`s being null means each dialog was deleted after its call returned.
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
}

TEST(MyMsgDialogHook, HandlerSeesTypeTextAndButtonsAndGivesTheAnswer) {
  struct Seen {
    TMyMsgType type;
    QString text;
    bool yesNo;
  };
  std::vector<Seen> seen;
  // With a handler set, no window appears. `yesNo` is true for Confirm and for Warning through
  // `MyMsgShow`, and the handler answers No to those and OK to the rest.
  SetMyMsgHandler([&](TMyMsgType type, const QString& text, bool yesNo) {
    seen.push_back({type, text, yesNo});
    return yesNo ? mrNo : mrOk;
  });
  MyMsgError(QStringLiteral("e"));
  MyMsgInfo(QStringLiteral("i"));
  EXPECT_EQ(MyMsgConfirm(QStringLiteral("c")), mrNo);
  EXPECT_EQ(MyMsgShow(QStringLiteral("w"), mmWarning), mrNo);
  // Removing the handler matters because it captures the local `seen` vector by reference.
  SetMyMsgHandler({});
  ASSERT_EQ(seen.size(), 4u);
  const Seen expected[] = {{mmError, "e", false}, {mmInfo, "i", false}, {mmConfirm, "c", true}, {mmWarning, "w", true}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(seen[i].type, expected[i].type) << i;
    EXPECT_EQ(seen[i].text, expected[i].text) << i;
    EXPECT_EQ(seen[i].yesNo, expected[i].yesNo) << i;
  }
}

}  // namespace
