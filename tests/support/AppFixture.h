#pragma once
// A temporary program folder for tests that create the program's windows,
// and the error box replaced so that nothing blocks a headless run.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyMsgDialog.h"

class AppDirFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString AppDir() const;                // with trailing '/'
  QString ReadFile(const QString& relative) const;

  QTemporaryDir dir_;
  QStringList errorBoxes_;  // texts of the error boxes shown
  QByteArray savedXdgConfigHome_;  // XDG_CONFIG_HOME points into dir_ meanwhile

  // The program's own message dialogs shown, and the answer every Yes/No
  // question gets (OK messages answer OK).
  struct ShownMsg {
    TMyMsgType type;
    QString text;
    bool yesNo;
  };
  QList<ShownMsg> msgDialogs_;
  int msgAnswer_ = mrNo;
  // Texts of the error dialogs (MyMsgError) among them.
  QStringList ErrorDialogs() const;
};

// Creates the program's windows in their fixed order (as the program entry
// does) and frees them at the end of the test.
class FormsFixture : public AppDirFixture {
 protected:
  void CreateForms(const QStringList& args = {});
  void TearDown() override;
};
