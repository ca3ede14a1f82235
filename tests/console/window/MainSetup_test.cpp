#include <QFile>
#include <QPushButton>
#include <QSplitter>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "config/window/Setup.h"
#include "console/window/Forms.h"
#include "console/window/Main.h"
#include "console/core/DevicePolicy.h"
#include "console/window/ProgramEntry.h"
#include "foundation/controls/MyHint.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/WindowControls.h"
#include "support/CoreProbe.h"
#include "support/HmProbe.h"

namespace {

// What OK saves: the record as the settings window shows it, written by
// the core's settings file.
void SaveShown() { Inside(Core()).settingsFile.Save(frmSetup->EditedSettings()); }

class MainSetup : public FormsFixture {
 protected:
  void WriteSettings(const QByteArray& content) {
    QFile f(AppDir() + QStringLiteral("settings.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
  }
};

TEST_F(MainSetup, TheProgramsHintStyleIsActiveFromCreationUntilTheEnd) {
  CreateForms();
  ASSERT_NE(MainControl<TMyHint>("mhMain"), nullptr);
  EXPECT_EQ(TMyHint::Current(), MainControl<TMyHint>("mhMain"));
  EXPECT_EQ(TMyHint::HintHidePause(), 5000);
  EXPECT_EQ(MainControl<TMyHint>("mhMain")->Font.pixelSize(), 13);
  EXPECT_EQ(MainControl<TMyHint>("mhMain")->Color, clWhite);
  EXPECT_EQ(MainControl<TMyHint>("mhMain")->Color2, 0xF5DEC9u);
  EXPECT_EQ(MainControl<TMyHint>("mhMain")->ColorBorder, 0xF0CAA6u);
  EXPECT_FALSE(MainControl<TMyHint>("mhMain")->PaintBorder);
  EXPECT_EQ(MainButton("mbtnSetup")->toolTip(), "Show program settings...");
  DestroyForms();
  EXPECT_EQ(TMyHint::Current(), nullptr);  // tooltips go back to the platform
}

// A load lays out the chat page but queues nothing for the modem: the
// duplex command belongs to the host-mode start.
TEST_F(MainSetup, LoadingTheSettingsQueuesNoModemCommand) {
  CreateForms();
  EXPECT_TRUE(Inside(Inside(Core()).hm).queues.strlTxCmd.isEmpty()) << Inside(Inside(Core()).hm).queues.strlTxCmd.join(' ').toStdString();
  Core().LoadSettings();
  EXPECT_TRUE(Inside(Inside(Core()).hm).queues.strlTxCmd.isEmpty());
  EXPECT_EQ(MainControl<QSplitter>("asplQso")->indexOf(MainPanel("mpnlQsoInput")), 0);
  EXPECT_EQ(MainControl<QSplitter>("asplQso")->indexOf(MainPanel("mpnlQsoData")), 1);
  EXPECT_EQ(MainControl<QSplitter>("asplQso")->indexOf(MainPanel("mpnlQsoDataDuplex")), 2);
  EXPECT_FALSE(MainPanel("mpnlQsoDataDuplex")->isHidden());
}

// The main window takes each loaded record; the readers use it, not the
// settings window's controls.
TEST_F(MainSetup, TheMainWindowReadsTheRecordNotTheSettingsWindow) {
  WriteSettings("[PRG]\r\nAceess=1\r\nSound=0\r\nKvxOn=1\r\n[KVX]\r\nIP= 10.1.2.3 \r\nIPPort=4001\r\n"
                "MyCall=dl1abc\r\nMyBc=12\r\nBaud=4\r\nKvxDevice=/dev/ttyUSB7\r\n");
  CreateForms();
  EXPECT_EQ(Core().Settings().strMyCall, "DL1ABC");
  EXPECT_EQ(Core().Settings().BroadcastIdBytes(), "12");
  EXPECT_EQ(Core().Settings().KvxBaudRate(), 115200);
  EXPECT_TRUE(Core().Settings().bolKvxOn);
  EXPECT_FALSE(Core().Settings().bolSound);
  EXPECT_EQ(Inside(Core()).DeviceData.ComLan, clLan);
  EXPECT_EQ(app::LinkConfig(Core().Settings(), Inside(Core()).DeviceData.ComLan)->Name(), "10.1.2.3:4001");
  EXPECT_EQ(app::LinkConfig(Core().Settings(), Inside(Core()).DeviceData.ComLan)->devicePath, "/dev/ttyUSB7");
  // Edits in the settings window change nothing until they are saved and
  // loaded.
  SetupEdit("aedtKvxIp")->setText(QStringLiteral("192.168.0.9"));
  SetupSpin("asedtKvxIpPort")->setValue(9);
  EXPECT_EQ(app::LinkConfig(Core().Settings(), Inside(Core()).DeviceData.ComLan)->Name(), "10.1.2.3:4001");
  SaveShown();
  Core().LoadSettings();
  EXPECT_EQ(app::LinkConfig(Core().Settings(), Inside(Core()).DeviceData.ComLan)->Name(), "192.168.0.9:9");
}

}  // namespace
