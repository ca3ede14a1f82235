#pragma once
// settings.ini (or another INI file such as settings_ale.ini) in a test's
// program folder, as the settings tests handle it: written as a test hands
// it, read back byte for byte, and one key looked up through the program's
// own INI reader; and the file a save of the default settings record writes.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "platform/IniFile.h"

class SettingsIniFile {
 public:
  // `dir`: the program folder, with its trailing '/'.
  explicit SettingsIniFile(const QString& dir, const QString& fileName = QStringLiteral("settings.ini"))
      : path_(dir + fileName) {}

  const QString& Path() const { return path_; }
  // The file holds exactly `content` afterwards (a file edited by hand).
  void Write(const QByteArray& content) const {
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
  }
  // Empty when there is no file.
  QByteArray Bytes() const {
    QFile f(path_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // "<absent>" when the key is not there.
  QString Saved(const char* section, const char* key) const {
    return platform::TIniFile(path_).ReadString(section, key, QStringLiteral("<absent>"));
  }

 private:
  QString path_;
};

// Every key of a default record in the file's order, with `spk` as the
// speech file the record names.
inline QByteArray DefaultSettingsIni(const QByteArray& spk) {
  return "[PRG]\r\nSpk=" + spk +
         "\r\nModem=0\r\nFontSize=8\r\nAceess=0\r\nScanOn=1\r\nKvxOn=0\r\n"
         "Sound=1\r\nEnc=1\r\n\r\n"
         "[KVX]\r\nKvxPort=1\r\nKvxDevice=\r\nBaud=2\r\nIP=kvxmodem\r\nIPPort=3000\r\n"
         "MyCall=QOVKVX\r\nMyBc=\r\nPSKA=140\r\nFSKA=60\r\nTXD=4\r\nCSD=5\r\n\r\n"
         "[STN]\r\nUseAdd=0\r\nPref=\r\nSuff=\r\nName=Noname\r\nQth=NonameCity\r\nLoc=\r\n"
         "Typ=1\r\n\r\n"
         "[KVXPR]\r\nPort=1\r\nBaud=0\r\nMPort=1\r\nMyCall=QOVKVX\r\nMode=2\r\nTXD=127\r\n"
         "XA=300\r\nXF=600\r\nXR=200\r\n\r\n"
         "[QNT]\r\nQntPort=1\r\nBaud=0\r\nMyCall=QOVQNT\r\nMode=2\r\nTXD=25\r\nXA=300\r\n"
         "XF=600\r\nXR=200\r\n\r\n"
         "[TRX]\r\nTyp=0\r\nAccess=0\r\nBaud=0\r\nLevel=0\r\nPort=2\r\nVcc=0\r\nCiv=1\r\n"
         "DWELL=5\r\nRestart=10\r\nTrxIni=1\r\n\r\n"
         "[CRT]\r\nAccess=0\r\nPort=3\r\nBaud=2\r\nNmea=0\r\nDbg=0\r\n";
}
