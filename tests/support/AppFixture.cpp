#include "support/AppFixture.h"

#include <QFile>

#include "console/ProgramEntry.h"
#include "platform/Platform.h"

void AppDirFixture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  platform::SetApplicationDirOverride(dir_.path());
  platform::SetErrorBoxHandler([this](const QString& text) {
    errorBoxes_ << text;
    return 1;
  });
  SetMyMsgHandler([this](TMyMsgType type, const QString& text, bool yesNo) {
    msgDialogs_.append({type, text, yesNo});
    return yesNo ? msgAnswer_ : mrOk;
  });
}

void AppDirFixture::TearDown() {
  platform::SetErrorBoxHandler({});
  SetMyMsgHandler({});
  platform::SetApplicationDirOverride({});
}

QString AppDirFixture::AppDir() const { return dir_.path() + '/'; }

QString AppDirFixture::ReadFile(const QString& relative) const {
  QFile f(AppDir() + relative);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll());
}

void FormsFixture::CreateForms(const QStringList& args) { ::CreateForms(args); }

void FormsFixture::TearDown() {
  DestroyForms();
  AppDirFixture::TearDown();
}
