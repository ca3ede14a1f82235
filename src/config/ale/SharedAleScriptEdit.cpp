#include "config/ale/SharedAleScriptEdit.h"

#include "console/Forms.h"

TfrmSharedAleScriptEdit* frmSharedAleScriptEdit = nullptr;

TfrmSharedAleScriptEdit::TfrmSharedAleScriptEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSharedAleScriptEdit"));
}
