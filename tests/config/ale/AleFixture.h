#pragma once
// A temporary folder for settings_ale.ini, a setup whose errors are
// recorded, a handler for setups that must report none, and the reference
// setup of the transfer tests.

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "config/ale/AleSetup.h"

class AleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
  }
  // For a setup made for a check where no operation may go wrong.
  static void FailOnError(const QString& message) { ADD_FAILURE() << "unexpected error: " << message.toStdString(); }
  QString Path(const QString& name = QStringLiteral("settings_ale.ini")) const { return dir.filePath(name); }
  void WriteFile(const QByteArray& bytes, const QString& name = QStringLiteral("settings_ale.ini")) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QByteArray ReadFile(const QString& name = QStringLiteral("settings_ale.ini")) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }

  // 12 channels with group id 1, own calls in slots 0 and 4 (the MyCall in
  // slot 4), three other calls, one net, radio row 4 at 19200 baud and
  // address 0x70, no advanced lines, ALE mode and sounding on.
  static void FillReference(TAleSetup& s) {
    for (int i = 0; i < 12; ++i) s.SetAleChannel(i, 3000000 + i * 500000, 1);
    s.SetOwnCall(0, QStringLiteral("DL1ABC"));
    s.SetOwnCall(4, QStringLiteral("DL1XYZ"));
    s.SelectMyCall(QStringLiteral("dl1xyz"));
    s.AddOtherCall(QStringLiteral("OE3AAA"), 0, 0);
    s.AddOtherCall(QStringLiteral("OK2BBB"), 0, 500);
    s.AddOtherCall(QStringLiteral("HB9CCC"), 60, 1200);
    s.ParseNetDefinition(0, QStringLiteral("ALPHA DL1XYZ @@@ OK2BBB"));
    s.SetTrxTyp(4);
    s.intTrxBaud = 4;  // 19200
    s.intTrxCiv = 0x70;
    s.bolAleOn = true;
    s.bolAleSounding = true;
  }

  QTemporaryDir dir;
  QStringList errors;
  TAleSetup setup{[this](const QString& m) { errors << m; }};
};
