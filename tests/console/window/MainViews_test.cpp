// The main window's terminal views: the chat view shows every text style.
#include <QImage>
#include <QListWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "foundation/MyRvTools.h"
#include "foundation/MyTools.h"
#include "platform/Platform.h"
#include "platform/RichView.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"

namespace {

class MainViews : public FormsFixture {};

// Scans every pixel and stops at the first one whose red, green and blue each lie within 39 of the
// wanted colour, so nearby shades also count: a pixel of (20, 10, 230) matches blue (0, 0, 255),
// but (0, 0, 200) does not, since its blue is 55 away.
bool HasColour(const QImage& img, const QColor& c) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor p = img.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 &&
          std::abs(p.blue() - c.blue()) < 40)
        return true;
    }
  return false;
}

TEST_F(MainViews, ChatViewShowsTheFiveStyles) {
  // Font substitutes go in before the forms are built, so the views are laid out with the
  // substitute fonts.
  platform::InstallFontSubstitutes();
  CreateForms();
  frmMain->resize(900, 640);
  frmMain->show();
  WaitMs(50);
  int para = -1;
  // The assignment in the argument sets para to the centred paragraph style for the heading; the
  // following lines pass the same variable on, and the duplex view keeps its own.
  RvAddText(MainRichView("rvKvx"), QString("Centred heading\r"), rvsNormal, para = rvpsCentered);
  RvAddText(MainRichView("rvKvx"), QString("normal text: command answer, Consolas 8 pt blue\r"), rvsNormal, para);
  RvAddText(MainRichView("rvKvx"), QString("12:00:01:234 debug text, 10 pt bold fuchsia\r"), rvsDebug, para);
  RvAddText(MainRichView("rvKvx"), QString("\r(4) CONNECTED to DL1ABC\r"), rvsLinkStatus, para);
  RvAddText(MainRichView("rvKvx"), QString("tx text: hello from here\r"), rvsTx, para);
  RvAddText(MainRichView("rvKvx"), QString("rx text: hello from there, with a BS\bS and a bell\a\r"), rvsRx,
            para);
  int duplex = -1;
  RvAddText(MainRichView("rvDuplex"), QString("received chat text in the duplex view\r"), rvsRx, duplex);
  Core().AddLogInfo("Info line");
  Core().AddLogError("Error line");
  Core().AddLogAdvice("Advice line");
  Core().AddLogOk("Ok line");
  WaitMs(50);
  // The grab comes after the wait so the appended lines have been painted; each of the five
  // colours must turn up somewhere in the chat view, and a failure prints the missing colour in
  // hex.
  const QImage view = MainRichView("rvKvx")->viewport()->grab().toImage();
  for (TColor c : {clBlue, clFuchsia, clRed, clMaroon, clGreen})
    EXPECT_TRUE(HasColour(view, ToQColor(c))) << std::hex << c;
  // A picture of the whole window is saved only when the variable names a folder; otherwise
  // nothing is written.
  const QString dir = qEnvironmentVariable("BREN_SHOT_DIR");
  if (!dir.isEmpty()) frmMain->grab().toImage().save(dir + "/mainwindow.png");
  // Held on screen for a screenshot of the whole display when asked.
  const int hold = qEnvironmentVariableIntValue("BREN_SHOT_HOLD_MS");
  if (hold > 0) WaitMs(hold);
}

}  // namespace
