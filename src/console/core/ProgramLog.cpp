#include "console/core/ProgramLog.h"

#include <QFileInfo>

#include "foundation/LogFormat.h"
#include "platform/Cp1252.h"

namespace app {

TProgramLog::TProgramLog(TClock clock) : clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return QDateTime::currentDateTime(); };
}

TProgramLog::~TProgramLog() { Close(); }

bool TProgramLog::Open(const QString& path) {
  if (file_.isOpen()) Close();
  file_.setFileName(path);
  // Opening for appending creates a missing file empty.  Unbuffered: every
  // line reaches the system at once, and a line that fails leaves nothing
  // behind to come out garbled with the next one.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    fileName_.clear();
    return false;
  }
  fileName_ = QFileInfo(path).fileName();
  writeFailReported_ = false;
  return true;
}

void TProgramLog::Close() {
  if (file_.isOpen()) file_.close();
  fileName_.clear();
}

bool TProgramLog::AddLine(const QString& text) {
  if (fileName_.isEmpty() || !file_.isOpen()) return false;
  const QByteArray bytes =
      platform::ToCp1252(logfmt::ProgramLogLine(clock_(), text) + QStringLiteral("\r\n"));
  const bool written = file_.write(bytes) == bytes.size() && file_.flush();
  if (written) return true;
  const QString reason = file_.errorString();
  file_.unsetError();
  if (!writeFailReported_) {
    // Set before reporting: a report that logs a line must not report again.
    writeFailReported_ = true;
    if (OnWriteFailed) OnWriteFailed(reason);
  }
  return false;
}

}  // namespace app
