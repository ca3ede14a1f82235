// Log lines of the main window: the program log file and the event list.
#include <QDateTime>
#include <QDir>
#include <QListWidget>
#include <QScrollBar>

#include "config/Setup.h"
#include "console/Forms.h"
#include "console/Main.h"
#include "foundation/MyTools.h"
#include "platform/Cp1252.h"

namespace {
struct LogKind {
  const char* label;
  char code;
};
constexpr LogKind kKinds[] = {
    {"-   Info >", '0'}, {"-  Error >", '1'}, {"- Advice >", '2'}, {"-     Ok >", '3'},
    {"-  Hm-in >", '2'}, {"- Hm-out >", '2'}, {"- Hm-prg >", '2'},
};
}  // namespace

void TfrmMain::AddLogLine(int kind, const QString& text, bool noList) {
  QString label;
  QString code;
  if (kind >= 0 && kind <= 6) {
    label = QString::fromLatin1(kKinds[kind].label);
    code = QChar::fromLatin1(kKinds[kind].code);
  }
  AddProgramLogFile(label + QLatin1Char(' ') + text);
  if (noList || lbxEvents == nullptr) return;
  const QDateTime now = QDateTime::currentDateTime();
  const int before = lbxEvents->count();
  const int rowHeight = 18;
  const int visibleRows = lbxEvents->viewport()->height() / rowHeight;
  const QModelIndex topIndex = lbxEvents->indexAt(QPoint(1, 1));
  const int top = topIndex.isValid() ? topIndex.row() : 0;
  auto* item = new QListWidgetItem(now.toString(QStringLiteral("(dd.MM. - hh:mm:ss:zzz) ")) + text);
  item->setData(Qt::UserRole, code);
  lbxEvents->addItem(item);
  // Follow the end only when the end was in sight.
  if (before == top + visibleRows || before < visibleRows) lbxEvents->scrollToBottom();
}

void TfrmMain::AddAdvLogInfo(const QString& text) {
  if (frmSetup != nullptr && frmSetup->bolAdvLogOn) AddLogInfo(text);
}
void TfrmMain::AddAdvLogError(const QString& text) {
  if (frmSetup != nullptr && frmSetup->bolAdvLogOn) AddLogError(text);
}
void TfrmMain::AddAdvLogAdvice(const QString& text) {
  if (frmSetup != nullptr && frmSetup->bolAdvLogOn) AddLogAdvice(text);
}
void TfrmMain::AddAdvLogOk(const QString& text) {
  if (frmSetup != nullptr && frmSetup->bolAdvLogOn) AddLogOk(text);
}

void TfrmMain::AddProgramLogFile(const QString& text) {
  if (strLogFileName.isEmpty() || !fLogTxt.isOpen()) return;
  const QString line =
      QDateTime::currentDateTime().toString(QStringLiteral("(dd.MM.yy - hh:mm:ss:zzz) ")) + text +
      QStringLiteral("\r\n");
  fLogTxt.write(platform::ToCp1252(line));
  fLogTxt.flush();
}

void TfrmMain::CreateProgramLogFile() {
  if (!strLogFileName.isEmpty()) CloseProgramLogFile();
  strLogFileName = QStringLiteral("Program.log");
  fLogTxt.setFileName(strAppDir + QStringLiteral("log/") + strLogFileName);
  if (!fLogTxt.open(QIODevice::WriteOnly | QIODevice::Append)) {
    strLogFileName.clear();
    ShowErrorBox(QStringLiteral("Can't open program log for writing."));
  }
}

void TfrmMain::CloseProgramLogFile() {
  if (fLogTxt.isOpen()) fLogTxt.close();
  strLogFileName.clear();
}

void TfrmMain::ShowSmartMsg(const QString& message) { Q_EMIT smartMsgShown(message); }

void TfrmMain::ShowSmartConMsg(const QString& message, const QString& call, const QString& qrg) {
  Q_EMIT smartMsgShown(message + QLatin1Char(' ') + call + QLatin1Char(' ') + qrg);
}

void TfrmMain::PlayWave(int) {}

void TfrmMain::PlayNextWave() {}
