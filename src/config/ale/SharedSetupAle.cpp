#include "config/ale/SharedSetupAle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/MyTools.h"

TfrmSharedSetupAle::TfrmSharedSetupAle(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSharedSetupAle"));
  auto* root = new QVBoxLayout(this);
  htmLblPrgName = new QLabel(this);
  htmLblPrgName->setTextFormat(Qt::RichText);
  root->addWidget(htmLblPrgName);
  mbtnAleOn = new QPushButton(QStringLiteral("ALE"), this);
  mbtnAleOn->setCheckable(true);
  root->addWidget(mbtnAleOn);
}

void TfrmSharedSetupAle::LoadSetup(const QString&, const QString&) {}

void TfrmSharedSetupAle::SaveSetup(const QString&) {}

void TfrmSharedSetupAle::SetTitleHtml(const QString& html) { htmLblPrgName->setText(html); }

int TfrmSharedSetupAle::ShowModal() { return exec(); }

// The ALE setup model and its script are not built yet.  Until then the
// start only switches ALE mode off (the first line of every initialisation)
// and the stop sends nothing; neither pretends to transfer a setup.
void TfrmSharedSetupAle::InitialAle(const QByteArray&, bool, const TAleTermOut& out, const TAleWait&) {
  if (!out) {
    ShowErrorBox(QStringLiteral("Error: AleTermOut not assigned!"));
    return;
  }
  out(QByteArray("\x1b" "ale mode 0\r"));
}

void TfrmSharedSetupAle::DeInitialAle(const TAleTermOut& out, const TAleWait&) {
  if (!out) ShowErrorBox(QStringLiteral("Error: AleTermOut not assigned!"));
}

// settings_ale.ini is written by the ALE setup model once it exists; the
// window's own model takes the transfer now.
void TfrmSharedSetupAle::SaveSetupId(const QString&, quint16 worId) {
  worAleSetupId = worId;
  bolAleSap = true;
}

QByteArray TfrmSharedSetupAle::GetUsedAleTrx() const { return {}; }
