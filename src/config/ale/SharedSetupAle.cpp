#include "config/ale/SharedSetupAle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
