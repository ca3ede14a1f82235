// The main window's status group: the status row under the command bar
// (views/StatusRow.*: the modem lamps, the byte counters, the transmit
// buffer and transfer bars, the GPS lamps) and the speed panel with its
// chart.  The status record the core hands over (TConsoleCore::CurrentStatus,
// computed by core/StatusModel.*) goes to the row.
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <functional>

#include "console/window/Main.h"
#include "foundation/controls/SpeedDisplay.h"
#include "platform/Colors.h"

namespace {

// Runs `action` on a double click of the watched widget.
class TDoubleClickWatch : public QObject {
 public:
  TDoubleClickWatch(QWidget* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) action_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void TfrmMain::BuildStatusGroup() {
  // The row's height never changes: the transfer's chart has its place
  // beside the event list (MyPanel5), so the views below stay where they
  // are.
  statusRow = new TStatusRow(this);
  auto* root = static_cast<QBoxLayout*>(layout());
  root->insertWidget(root->indexOf(mpnlCommandBar) + 1, statusRow);
  BuildSpeedPanel();
}

void TfrmMain::BuildSpeedPanel() {
  // MyPanel5, at the right of the event list: the speed panel (times in
  // the first column, speeds in the second) and the speed chart.  Both show
  // while a file moves.
  auto* five = new QHBoxLayout(MyPanel5);
  five->setContentsMargins(0, 0, 0, 0);
  five->setSpacing(4);
  auto* sp = new QGridLayout(pnlSpeed);
  sp->setContentsMargins(5, 2, 5, 2);
  sp->setHorizontalSpacing(10);
  sp->setVerticalSpacing(1);
  const struct {
    QLabel** label;
    const char* name;
    const char* hint;
  } labels[] = {{&lblTimeElap, "lblTimeElap", "Elapsed time"},   {&lblTimeRemain, "lblTimeRemain", "Remaining time"},
                {&lblTimeTrans, "lblTimeTrans", "Transfer time"}, {&lblSpeedA, "lblSpeedA", "Speed"},
                {&lblSpeedAMax, "lblSpeedAMax", "Top speed"},     {&lblSpeedD, "lblSpeedD", "Mean speed"}};
  int at = 0;
  for (const auto& [label, name, hint] : labels) {
    *label = new QLabel(QStringLiteral("00:00:00"), pnlSpeed);
    (*label)->setObjectName(QLatin1String(name));
    (*label)->setToolTip(QString::fromLatin1(hint));
    sp->addWidget(*label, at % 3, at / 3);
    ++at;
  }
  // Wide enough for the longest speed ("2147483647 b/s"), so that the panel
  // keeps its size while the figures change.
  const int speedWidth = lblSpeedA->fontMetrics().horizontalAdvance(QStringLiteral("2147483647 b/s")) + 2;
  for (QLabel* l : {lblSpeedA, lblSpeedAMax, lblSpeedD}) l->setMinimumWidth(speedWidth);
  five->addWidget(pnlSpeed, 0, Qt::AlignTop);

  spdTransfer = new TSpeedDisplay(MyPanel5);
  spdTransfer->setObjectName(QStringLiteral("spdTransfer"));
  spdTransfer->setFixedSize(200, 70);
  spdTransfer->SetMaxSpeed(1);
  spdTransfer->SetColor(clBlack);
  spdTransfer->SetColorScale(clSilver);
  spdTransfer->SetColorMarker1(clLime);
  spdTransfer->SetColorMarker2(clYellow);
  spdTransfer->SetColorMarker3(clWhite);
  spdTransfer->setVisible(false);  // shows while a file moves
  five->addWidget(spdTransfer, 0, Qt::AlignTop);
  MyPanel5->setVisible(false);
}

// After the controls exist: the controls elsewhere that the status record
// fills too, and the double click on the receive performance.
void TfrmMain::CreateStatusViews() {
  statusRow->SetElsewhere({.lblConStatus = lblConStatus,
                           .mbtnChov = mbtnChov,
                           .lblPerformRx = lblPerformRx,
                           .lblCmdCount = lblCmdCount,
                           .lblDataChnCount = lblDataChnCount,
                           .lblMyCall = lblMyCall,
                           .spdTransfer = spdTransfer});
  new TDoubleClickWatch(lblPerformRx, [this] {
    Core().ResetRxPerformance();
    RequestStatusRedraw();
  });
}

void TfrmMain::RequestStatusRedraw() { statusRefresh.Request(); }

void TfrmMain::RefreshStatus() {
  if (statusRow == nullptr) return;  // the controls are still being built
  if (core_ == nullptr) return;
  statusRow->Show(Core().CurrentStatus());
}

void TfrmMain::UpdateGpsStatus() { statusRow->ShowGps(app::GpsStatusLook()); }
