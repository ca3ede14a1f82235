#include <QApplication>
#include <QFile>
#include <QLayout>
#include <gtest/gtest.h>

#include "config/ale/MyQovAleTrx.h"
#include "config/window/SharedSetupAle.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/GlowColors.h"
#include "support/MainWindowControls.h"
#include "support/ModemFixture.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

using Transport = ModemEmulator::Transport;

class RunAle : public ModemFormsFixture {
 protected:
  ModemEmulator* Start() {
    auto modem = std::make_unique<ModemEmulator>(Transport::Memory);
    ModemEmulator* raw = modem.get();
    raw->identity.ale = "V:1A2B";
    StartOnMemoryLink(TLinkKind::Lan, std::move(modem));
    return raw;
  }
  // The setup id and transfer mark as settings_ale.ini records them: the
  // start reads the file before it compares them with the modem's.
  void WriteAleSetupId(quint16 id, bool sap, const QByteArray& more = {}) {
    QFile f(AppDir() + QStringLiteral("settings_ale.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[SETUP]\r\nSAP=%1\r\nID=%2\r\n").arg(sap ? 1 : 0).arg(id).toLatin1() + more);
  }
};

// The ALE setup window is the session's ALE setup: over the real link its
// line reaches the modem and the status query is queued.  The cases of the
// check itself run on the virtual clock (SessionAle.*).
TEST_F(RunAle, SetupAlreadyInTheModemIsNotTransferredAgain) {
  ModemEmulator* modem = Start();
  WriteAleSetupId(0x1A2B, true);
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("-   Info > Check ALE setup...")));
  EXPECT_TRUE(log.contains(QStringLiteral("-   Info > Skipped ALE setup transfer.")));
  EXPECT_FALSE(log.join('\n').contains(QStringLiteral("Finish ALE setup loading.")));
  EXPECT_EQ(modem->Commands().count("VER ##"), 1);
  EXPECT_TRUE(modem->Commands().contains("ale mode 0"));
  EXPECT_TRUE(Inside(Inside(Core()).hm).queues.strlTxCmd.contains(QStringLiteral("0000%AS")));
}

// A radio named in the ALE setup is controlled through the modem: the start
// makes the radio strip glow white with the radio's name and shows the
// status text beside it, clear of the strip's caption; the stop greys the
// strip again and clears the text.
TEST_F(RunAle, RadioNamedInTheSetupShowsOnTheRadioStrip) {
  Start();
  WriteAleSetupId(0x1A2B, true, "[TRX]\r\nTyp=4\r\n");
  frmMain->resize(1280, 800);
  frmMain->show();
  TMyPanel* strip = MainPanel("mpnlTrxInfoBack");
  QLabel* status = MainLabel("lblTrxStatus");

  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  EXPECT_EQ(strip->Caption(), QStringLiteral("RADIO CONTROL - ICOM CIV (2) IC-7200"));
  // White on and white off differ in the caption's colour alone.
  EXPECT_EQ(strip->FontColor(), GlowColorsOf(gsWhiteOn).Font);
  EXPECT_EQ(status->text(), QStringLiteral("TRX control via modem TRX port..."));
  // The bar lays out the new text.
  ASSERT_TRUE(WaitUntil([&] { return status->width() >= status->sizeHint().width(); }, 2000));
  ASSERT_TRUE(status->isVisibleTo(frmMain));
  const QRect stripRect(strip->mapTo(frmMain, QPoint(0, 0)), strip->size());
  const QRect statusRect(status->mapTo(frmMain, QPoint(0, 0)), status->size());
  EXPECT_FALSE(stripRect.intersects(statusRect));

  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(WaitStopped());
  EXPECT_EQ(strip->Caption(), QStringLiteral("RADIO CONTROL NOT USED"));
  EXPECT_EQ(strip->FontColor(), GlowColorsOf(gsWhiteOff).Font);
  EXPECT_TRUE(status->text().isEmpty());
}

// Where the caption of `strip` is inked, in the picture it paints: the
// box around every pixel of its font colour.
QRect CaptionInk(TMyPanel* strip) {
  const QImage picture = strip->PaintImage();
  QRect ink;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (PixelColor(picture, x, y) == strip->FontColor()) ink = ink.united(QRect(x, y, 1, 1));
  return ink;
}

// The widest radio name of the radio list, as the strip would show it,
// reads whole at the first-start size and in a large window: the strip
// lies inside the window, unclipped, its caption fits between its bevels
// and the caption is painted whole inside them.
TEST_F(RunAle, WidestRadioNameShowsWholeOnTheRadioStrip) {
  Start();
  TMyPanel* strip = MainPanel("mpnlTrxInfoBack");
  const QStringList& radios = AleTrxRowTexts();
  int widestRow = 1;
  auto captionOf = [&](int row) { return QStringLiteral("RADIO CONTROL - %1").arg(radios[row]); };
  for (int row = 1; row < radios.size(); ++row)
    if (strip->fontMetrics().horizontalAdvance(captionOf(row)) >
        strip->fontMetrics().horizontalAdvance(captionOf(widestRow)))
      widestRow = row;
  WriteAleSetupId(0x1A2B, true, QStringLiteral("[TRX]\r\nTyp=%1\r\n").arg(widestRow).toLatin1());
  frmMain->show();
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  const QString caption = captionOf(widestRow);
  ASSERT_EQ(strip->Caption(), caption);
  for (const QSize size : {QSize(640, 480), QSize(1280, 800)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    frmMain->resize(size);
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      frmMain->layout()->activate();
    }
    ASSERT_EQ(frmMain->size(), size);
    ASSERT_TRUE(strip->isVisible());
    const QRect placed(strip->mapTo(frmMain, QPoint(0, 0)), strip->size());
    EXPECT_TRUE(frmMain->rect().contains(placed)) << "strip at " << placed.x() << ".." << placed.right();
    EXPECT_EQ(strip->visibleRegion(), QRegion(strip->rect())) << "the strip is covered or clipped";
    const int bevel = strip->BevelWidth() + strip->BorderWidth();
    const QRect inner = strip->rect().adjusted(bevel, bevel, -bevel, -bevel);
    const int textWidth = std::max(strip->fontMetrics().horizontalAdvance(caption), TextWidthEx(strip->font(), caption));
    EXPECT_LE(textWidth, inner.width()) << caption.toStdString();
    const QRect ink = CaptionInk(strip);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(inner.contains(ink)) << "caption inked over " << ink.left() << ".." << ink.right() << " of "
                                     << inner.left() << ".." << inner.right();
    EXPECT_GE(ink.width(), textWidth - 3) << "part of the caption is not painted";
  }
}

// Without a radio in the ALE setup the strip stays as it is and no status
// text shows.
TEST_F(RunAle, NoRadioInTheSetupLeavesTheStripUnused) {
  Start();
  WriteAleSetupId(0x1A2B, true, "[TRX]\r\nTyp=0\r\n");
  frmMain->mbtnConKvxClick();
  ASSERT_TRUE(Core().Running());
  EXPECT_FALSE(MainPanel("mpnlTrxInfoBack")->Caption().startsWith(QStringLiteral("RADIO CONTROL -")));
  EXPECT_NE(MainPanel("mpnlTrxInfoBack")->FontColor(), GlowColorsOf(gsWhiteOn).Font);
  EXPECT_TRUE(MainLabel("lblTrxStatus")->text().isEmpty());
}

}  // namespace
