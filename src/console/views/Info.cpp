#include "console/views/Info.h"

#include "console/Forms.h"
#include "console/Main.h"
#include "foundation/MyTools.h"

TfrmInfo* frmInfo = nullptr;

TfrmInfo::TfrmInfo(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmInfo"));
  resize(320, 200);
  timFade.setInterval(50);
  connect(&timFade, &QTimer::timeout, this, [this] {
    intAlpha = qMin(intAlpha + 25, 225);
    setWindowOpacity(intAlpha / 255.0);
    if (intAlpha >= 225) timFade.stop();
  });
  timClose.setSingleShot(true);
  timClose.setInterval(5000);
  connect(&timClose, &QTimer::timeout, this, [this] {
    timFade.stop();
    close();
  });
}

void TfrmInfo::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (frmMain != nullptr) AlignFormToCorner(frmMain, this);
  intAlpha = 0;
  timFade.start();
  timClose.start();
}
