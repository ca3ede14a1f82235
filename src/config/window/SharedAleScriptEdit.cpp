#include "config/window/SharedAleScriptEdit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyLabel.h"
#include "foundation/controls/MyPanel.h"
#include "foundation/controls/ProgramLooks.h"

namespace {

TMyButton* Button(QWidget* parent, const QString& caption, int result) {
  auto* b = new TMyButton(caption, parent);
  StyleProgramButton(b);
  b->SetModalResult(result);
  b->setFixedSize(75, 25);
  return b;
}

}  // namespace

TfrmSharedAleScriptEdit::TfrmSharedAleScriptEdit(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSharedAleScriptEdit"));
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  resize(740, 450);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 6);
  root->setSpacing(4);

  // Header: icon, caption and the close cross; both the bar and the
  // caption drag the window.
  mpnlHeader = NewHeaderBar(this);
  mpnlHeader->setObjectName(QStringLiteral("mpnlHeader"));
  auto* head = new QHBoxLayout(mpnlHeader);
  head->setContentsMargins(6, 2, 2, 2);
  imgIcon = new QLabel(mpnlHeader);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  imgIcon->setFixedSize(16, 16);
  imgIcon->hide();  // until the window is shown with the program's icon
  mlblCaption = new TMyLabel(QStringLiteral("ALE Setup - Script Editor"), mpnlHeader);
  mlblCaption->setObjectName(QStringLiteral("mlblCaption"));
  mlblCaption->SetMove(true);
  QFont bold = mlblCaption->font();
  bold.setBold(true);
  mlblCaption->setFont(bold);
  mbtnClose = NewCloseCross(mpnlHeader, mrCancel, QSize(24, 20));
  mbtnClose->setObjectName(QStringLiteral("mbtnClose"));
  mbtnClose->setToolTip(QStringLiteral("Close"));
  head->addWidget(imgIcon);
  head->addWidget(mlblCaption, 1);
  head->addWidget(mbtnClose);
  root->addWidget(mpnlHeader);

  // The script: one command per line, never wrapped, so that a line on
  // screen is a line of the script.
  memScript = new QPlainTextEdit(this);
  memScript->setObjectName(QStringLiteral("memScript"));
  memScript->setLineWrapMode(QPlainTextEdit::NoWrap);
  memScript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memScript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont mono(QStringLiteral("Consolas"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPointSize(9);
  memScript->setFont(mono);
  root->addWidget(memScript, 1);

  auto* bottom = new QHBoxLayout;
  mbtnOk = Button(this, QStringLiteral("OK"), mrOk);
  mbtnAbort = Button(this, QStringLiteral("Cancel"), mrCancel);
  mbtnOk->setObjectName(QStringLiteral("mbtnOk"));
  mbtnAbort->setObjectName(QStringLiteral("mbtnAbort"));
  bottom->addWidget(mbtnOk);
  bottom->addStretch(1);
  bottom->addWidget(mbtnAbort);
  root->addLayout(bottom);
}

void TfrmSharedAleScriptEdit::SetScript(const QString& script) { memScript->setPlainText(script); }

QString TfrmSharedAleScriptEdit::Script() const { return memScript->toPlainText(); }

int TfrmSharedAleScriptEdit::ShowModal() { return exec(); }

void TfrmSharedAleScriptEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QWidget* anchor = wndAnchor != nullptr ? wndAnchor : parentWidget();
  // The header shows the program's icon: the main window's (the window
  // stands on its own, so the icon is not inherited), or the application's.
  const QIcon icon = anchor != nullptr && !anchor->windowIcon().isNull() ? anchor->windowIcon() : windowIcon();
  if (!icon.isNull()) imgIcon->setPixmap(icon.pixmap(16, 16));
  imgIcon->setVisible(!icon.isNull());
  QRect area;
  if (anchor != nullptr && anchor->isVisible())
    area = anchor->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

// A borderless window over the main window needs an edge of its own.
void TfrmSharedAleScriptEdit::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter p(this);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}
