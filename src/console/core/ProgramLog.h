#pragma once
// The program log file: one stamped line per log line, in Windows-1252,
// ended by CR LF and flushed at once, appended to what the file already
// holds.  A file that cannot be opened leaves the log closed (lines are
// then skipped); a line that cannot be written is reported once per
// opening, so that a full disk neither goes unnoticed nor floods the
// operator.

#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>

namespace app {

class TProgramLog {
 public:
  using TClock = std::function<QDateTime()>;
  // `clock` gives the time stamp of each line (the local clock by default).
  explicit TProgramLog(TClock clock = {});
  ~TProgramLog();
  TProgramLog(const TProgramLog&) = delete;
  TProgramLog& operator=(const TProgramLog&) = delete;

  // (Re)opens the file at `path` for appending, creating it empty when it
  // is missing; an open file is closed first.  False when it cannot be
  // opened: the log then stays closed.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return file_.isOpen(); }
  // The file name (without folder) while the file is open; empty while it
  // is closed or could not be opened.
  const QString& FileName() const { return fileName_; }

  // Writes "(dd.mm.yy - hh:nn:ss:zzz) " + text + CR LF and flushes it.
  // Without an open file the line is skipped.  False when the line could
  // not be written.
  bool AddLine(const QString& text);

  // Called once per opening at the first line that could not be written,
  // with the system's reason.  The log stays open: later lines are tried
  // again but not reported again.
  std::function<void(const QString& reason)> OnWriteFailed;

 private:
  TClock clock_;
  QFile file_;
  QString fileName_;
  bool writeFailReported_ = false;
};

}  // namespace app
