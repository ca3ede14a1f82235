#include "console/views/CmdAns.h"

#include "console/Forms.h"

TfrmCmdAns* frmCmdAns = nullptr;

TfrmCmdAns::TfrmCmdAns(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCmdAns"));
}

void TfrmCmdAns::ShowNewInfo(const QByteArray&) {}
