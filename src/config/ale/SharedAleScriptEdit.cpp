/*
 * Builds the ALE script editor dialog, setting only its object name.
 */
#include "config/ale/SharedAleScriptEdit.h"

TfrmSharedAleScriptEdit::TfrmSharedAleScriptEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSharedAleScriptEdit"));
}
