/*
 * Builds the tool-style answer window: one centred plain-text label and a 3000 ms timer from the
 * injected source that closes the window. ShowNewInfo decodes Windows-1252 text into the label and
 * shows the window only if it is hidden. A visible window therefore keeps its running time, and
 * new text does not extend it.
 */
#include "console/views/CmdAns.h"

#include <QLabel>
#include <QShowEvent>

#include "foundation/controls/WindowTools.h"
#include "platform/Cp1252.h"

TfrmCmdAns::TfrmCmdAns(QWidget* parent, TTimerSource timers)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmCmdAns"));
  setWindowTitle(QStringLiteral("KVX - Answer"));
  setFixedSize(564, 71);
  lblInfo = new QLabel(this);
  lblInfo->setGeometry(12, 12, 540, 47);
  lblInfo->setAlignment(Qt::AlignCenter);
  lblInfo->setTextFormat(Qt::PlainText);
  QFont f(QStringLiteral("Tahoma"));
  f.setBold(true);
  f.setPixelSize(12);
  lblInfo->setFont(f);
  timShow = timers();
  timShow->SetInterval(3000);
  timShow->OnTimer = [this] {
    // Stopped first, so the timer fires once for each show.
    timShow->Stop();
    close();
  };
}

TfrmCmdAns::~TfrmCmdAns() = default;

void TfrmCmdAns::ShowNewInfo(const QByteArray& text) {
  lblInfo->setText(platform::FromCp1252(text));
  // Shown without being modal; an open window keeps its time.
  if (!isVisible()) show();
}

void TfrmCmdAns::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows, which come from the window system, neither restart the timer nor move the
  // window.
  if (event->spontaneous()) return;
  timShow->Stop();
  timShow->Start();
  AlignFormToCorner(Anchor ? Anchor() : nullptr, this);
}
