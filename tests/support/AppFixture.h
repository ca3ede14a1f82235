#pragma once
// A temporary program folder for tests that create the program's windows,
// and the error box replaced so that nothing blocks a headless run.

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class AppDirFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  QString AppDir() const;                // with trailing '/'
  QString ReadFile(const QString& relative) const;

  QTemporaryDir dir_;
  QStringList errorBoxes_;  // texts of the error boxes shown
  QByteArray savedXdgConfigHome_;  // XDG_CONFIG_HOME points into dir_ meanwhile
};

// Creates the program's windows in their fixed order (as the program entry
// does) and frees them at the end of the test.
class FormsFixture : public AppDirFixture {
 protected:
  void CreateForms(const QStringList& args = {});
  void TearDown() override;
};
