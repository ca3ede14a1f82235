/*
 * Small window helpers: a missing widget, screen, clipboard or memo turns each one into doing
 * nothing or returning 0, and otherwise each makes one Qt call or a position sum.
 */
#include "foundation/controls/WindowTools.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QWidget>

#include "platform/Platform.h"

int ShowErrorBox(const QString& text) { return platform::ErrorBox(text); }

void CopyToClipboard(const QString& text) {
  if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(text);
}

void MoveFormBottomRight(QWidget* form) {
  if (form == nullptr) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect g = screen->geometry();
  form->move(g.width() - form->width(), g.height() - form->height());
}

void AlignFormToCorner(const QWidget* anchor, QWidget* form) {
  if (anchor == nullptr || form == nullptr) return;
  // Anchor at (100, 50) sized 300x200 with a 120x80 form: the form goes to (280, 170), so both
  // bottom-right corners meet at (400, 250).
  form->move(anchor->x() + anchor->width() - form->width(),
             anchor->y() + anchor->height() - form->height());
}

int MemoCaretLine(const QPlainTextEdit* memo) {
  if (memo == nullptr) return 0;
  const QTextCursor c = memo->textCursor();
  // Lines are text blocks, so a wrapped paragraph counts as one line.
  return memo->document()->findBlock(c.selectionStart()).blockNumber();
}

int MemoCaretColumn(const QPlainTextEdit* memo) {
  if (memo == nullptr) return 0;
  const QTextCursor c = memo->textCursor();
  const QTextBlock block = memo->document()->findBlock(c.selectionStart());
  // A selection starting at 12 in a block that begins at 10 gives column 2.
  return c.selectionStart() - block.position();
}
