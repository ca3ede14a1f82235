#pragma once
// Helpers for the windows: the modal error box, the clipboard, placing a
// window on the screen or against another, and the caret of a memo.  They
// belong to the widget layer: the window-free logic reports through its
// roles and leaves the showing to the windows.

#include <QString>

class QPlainTextEdit;
class QWidget;

// The modal error box; returns its result.
int ShowErrorBox(const QString& text);
void CopyToClipboard(const QString& text);
// Puts the window into the primary screen's bottom-right corner.
void MoveFormBottomRight(QWidget* form);
// Puts the window's bottom-right corner onto the anchor's; nothing happens
// without either.
void AlignFormToCorner(const QWidget* anchor, QWidget* form);
// The caret (the selection's start) as line and column from 0; 0 without
// a memo.
int MemoCaretLine(const QPlainTextEdit* memo);
int MemoCaretColumn(const QPlainTextEdit* memo);
