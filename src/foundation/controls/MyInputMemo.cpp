#include "foundation/controls/MyInputMemo.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "foundation/controls/WindowTools.h"

namespace {

constexpr char16_t kNul = 0;
constexpr char16_t kBel = 7;
constexpr char16_t kBs = 8;
constexpr char16_t kTab = 9;
constexpr char16_t kLf = 10;
constexpr char16_t kCr = 13;
constexpr char16_t kEsc = 27;
constexpr char16_t kBlank = 32;
constexpr char16_t kDel = 127;

// The line end of handed-over text: LF, then CR.
const QString kLineEnd = QStringLiteral("\n\r");

// Control keys that the editor swallows.  NUL, BS and CR have rules of
// their own; DC1, DC3 and 30 pass as ordinary keys.
bool IsControlKey(char16_t k) {
  return (k >= 1 && k <= 7) || (k >= 9 && k <= 12) || (k >= 14 && k <= 16) || k == 18 ||
         (k >= 20 && k <= 29) || k == 31;
}

// The character a Ctrl combination types, or -1 when it types none.
int ControlCodeOf(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey - Qt::Key_A + 1;
  switch (qtKey) {
    case Qt::Key_At:
    case Qt::Key_2: return 0;
    case Qt::Key_BracketLeft: return 27;
    case Qt::Key_Backslash: return 28;
    case Qt::Key_BracketRight: return 29;
    case Qt::Key_AsciiCircum:
    case Qt::Key_6: return 30;
    case Qt::Key_Underscore:
    case Qt::Key_Minus: return 31;
    default: return -1;
  }
}

bool IsPrintable(const QString& text) {
  for (QChar ch : text)
    if (ch.unicode() < kBlank || ch.unicode() == kDel) return false;
  return !text.isEmpty();
}

// Line ends of any kind (CR LF from a Windows clipboard, LF from ours)
// become one CR, the key that ends a line.
QString WithCrLineEnds(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  t.replace(QChar(kLf), QChar(kCr));
  return t;
}

}  // namespace

TMyInputMemo::TMyInputMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(false);
  // Undo would bring back text behind the rules' back: what it restores
  // was never handed over (or is handed over twice).
  setUndoRedoEnabled(false);
}

void TMyInputMemo::SetNewTextMode(TNewTextMode mode) {
  if (mode == FNewTextMode) return;
  FNewTextMode = mode;
  FbolBuffer = false;
  bolKeyByKey_ = false;
}

// ---------------------------------------------------------------------------
// Text helpers.  Lines are the document's blocks; the caret is the start of
// the selection.

bool TMyInputMemo::AtEnd() const {
  return textCursor().selectionStart() == document()->characterCount() - 1;
}

int TMyInputMemo::CaretLine() const { return MemoCaretLine(this); }
int TMyInputMemo::CaretColumn() const { return MemoCaretColumn(this); }

QString TMyInputMemo::CaretLineText() const {
  return document()->findBlock(textCursor().selectionStart()).text();
}

QString TMyInputMemo::LastWord() const {
  // A word never spans a line end, so the last line is enough.
  const QString line = document()->lastBlock().text();
  return line.mid(line.lastIndexOf(QChar(kBlank)) + 1);
}

bool TMyInputMemo::EndsWithLineBreak() const {
  return document()->blockCount() > 1 && document()->lastBlock().length() == 1;
}

bool TMyInputMemo::EndsWithBlank() const {
  const QString line = document()->lastBlock().text();
  return line.endsWith(QChar(kBlank));
}

int TMyInputMemo::LineCount() const {
  // An empty line after the final line break is not a line of its own.
  int count = document()->blockCount();
  if (document()->lastBlock().length() == 1) --count;
  return count;
}

void TMyInputMemo::MoveCaretToEnd() {
  QTextCursor c = textCursor();
  c.movePosition(QTextCursor::End);
  setTextCursor(c);
}

void TMyInputMemo::MoveCaretToEndOfNextLine() {
  const QTextBlock next = document()->findBlock(textCursor().selectionStart()).next();
  if (!next.isValid()) {
    MoveCaretToEnd();
    return;
  }
  QTextCursor c = textCursor();
  c.setPosition(next.position() + next.length() - 1);
  setTextCursor(c);
}

void TMyInputMemo::ScrollDown() {
  MoveCaretToEnd();
  ensureCursorVisible();
}

void TMyInputMemo::HandOver(const QString& text) { Q_EMIT OnNewTextInput(text); }

// ---------------------------------------------------------------------------
// The rules.

void TMyInputMemo::TypeChar(char16_t key) {
  KeyPress(key);
  InsertKey(key);
  ensureCursorVisible();
}

void TMyInputMemo::KeyPress(char16_t& key) {
  FbolWordHold = key != kCr && key != kEsc && key != kBlank && FNewTextMode != ntmAllKeys;

  if (IsControlKey(key)) {
    // A control key ends the word being typed as a blank would.
    if (FbolWordHold) TypeChar(kBlank);
    Q_EMIT OnCtrlKeyPress(key);
    key = kNul;
  }

  const bool atEnd = AtEnd();
  const bool endsBlank = EndsWithBlank();
  const bool endsLineBreak = EndsWithLineBreak();

  if (key == kNul) return;
  if (key == kCr && atEnd) TrimToFifo();

  if (bolInputOnly_) {
    FbolBuffer = false;
    bolKeyByKey_ = false;
    return;
  }

  if (CaretLineText().length() == FbytAutoLf && key == kBlank) key = kCr;

  if (key == kBs) {
    if (CaretColumn() == 0) {  // never joins lines
      key = kBel;
      return;
    }
    if (!atEnd) return;  // an ordinary correction inside the text
    if ((!FbolBuffer || endsBlank) && !FbolBackSpaceActive) {
      key = kBel;  // what has left stays
      return;
    }
    if (FbolBuffer && !endsBlank && FNewTextMode == ntmCrAndSpace) return;  // the word has not left
    if (FNewTextMode != ntmCrOnly) HandOver(QString(QChar(kBs)));
    if (CaretColumn() == 1 || FNewTextMode == ntmCrOnly) {
      FbolBuffer = true;
      bolKeyByKey_ = false;
    } else {
      FbolBuffer = false;
      bolKeyByKey_ = true;
    }
    return;
  }

  if (FNewTextMode == ntmAllKeys) {
    QString text;
    if (atEnd) {
      text = QString(QChar(key));
    } else {
      text = CaretLineText() + kLineEnd;
      MoveCaretToEndOfNextLine();
      key = kNul;
    }
    if (key != kCr && key != kNul) LineWrapCheck(key);
    HandOver(text);
    FbolBuffer = false;
    bolKeyByKey_ = false;
    return;
  }

  bool crHandedOver = false;
  if (FNewTextMode == ntmCrAndSpace && bolKeyByKey_) {
    if (atEnd) {
      HandOver(QString(QChar(key)));
      crHandedOver = key == kCr;
    } else {
      const QString text = CaretLineText() + kLineEnd;
      MoveCaretToEndOfNextLine();
      key = kNul;
      HandOver(text);
      return;
    }
  }

  if (key == kCr) {
    QString text;
    if (atEnd) {
      if (FNewTextMode == ntmCrAndSpace) {
        // The line end leaves even when the words before it have all left
        // at their blanks; only a word still pending goes with it.
        text = (FbolBuffer ? LastWord() : QString()) + kLineEnd;
      } else {
        text = CaretLineText() + kLineEnd;
      }
      FbolBuffer = true;
      bolKeyByKey_ = false;
    } else {
      // CR inside the text sends its line again and does not split it.
      text = CaretLineText() + kLineEnd;
      if (!endsLineBreak && CaretLine() == document()->blockCount() - 1) {
        QTextCursor c(document());
        c.movePosition(QTextCursor::End);
        c.insertBlock();
        MoveCaretToEnd();
      } else {
        MoveCaretToEndOfNextLine();
      }
      key = kNul;
    }
    if (!crHandedOver) HandOver(text);
    return;
  }

  if (key == kBlank && atEnd && FNewTextMode == ntmCrAndSpace) {
    const QString text = FbolBuffer ? LastWord() + QChar(kBlank) : QString();
    if (!bolKeyByKey_) HandOver(text);
    FbolBuffer = false;
    bolKeyByKey_ = false;
  }
  if (!atEnd) {
    if (CaretLineText().length() >= FbytAutoLf) key = kBel;
    return;
  }
  if (!bolKeyByKey_) FbolBuffer = true;
  LineWrapCheck(key);
}

void TMyInputMemo::LineWrapCheck(char16_t) {
  if (CaretLineText().length() < FbytAutoLf) return;
  const QString word = LastWord();
  if (word.length() >= FbytAutoLf || FNewTextMode == ntmAllKeys) {
    TypeChar(kCr);
    MoveCaretToEnd();
    return;
  }
  // The word moves to a new line and has not left yet.
  QTextCursor c(document());
  c.movePosition(QTextCursor::End);
  c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, static_cast<int>(word.length()));
  c.removeSelectedText();
  MoveCaretToEnd();
  TypeChar(kCr);
  c.movePosition(QTextCursor::End);
  c.insertText(word);
  MoveCaretToEnd();
  FbolBuffer = true;
}

void TMyInputMemo::TrimToFifo() {
  bool deleted = false;
  while (LineCount() > FintFifo && LineCount() > 0) {
    QTextCursor c(document());
    c.movePosition(QTextCursor::Start);
    if (!c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor))
      c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    deleted = true;
  }
  if (deleted) MoveCaretToEnd();
}

void TMyInputMemo::InsertKey(char16_t key) {
  if (key == kNul) return;
  QTextCursor c = textCursor();
  if (key == kBs) {
    if (c.hasSelection()) c.removeSelectedText();
    else c.deletePreviousChar();
  } else if (key == kCr) {
    c.removeSelectedText();
    c.insertBlock();
  } else if (key < kBlank || key == kDel) {
    // The editor shows no control characters; BEL is the refusal.
    if (key == kBel) QApplication::beep();
    return;
  } else {
    c.insertText(QString(QChar(key)));
  }
  setTextCursor(c);
}

// ---------------------------------------------------------------------------
// Ways in.

void TMyInputMemo::AddInputOnly(const QString& strWert) {
  struct InputOnly {
    bool& flag;
    explicit InputOnly(bool& f) : flag(f) { flag = true; }
    ~InputOnly() { flag = false; }
  } guard(bolInputOnly_);
  MoveCaretToEnd();
  for (QChar ch : WithCrLineEnds(strWert)) {
    const char16_t k = ch.unicode();
    if (k == kBs || k == kCr || (k >= kBlank && k <= 255)) TypeChar(k);
  }
}

void TMyInputMemo::TypeHandedOver(const QString& text) {
  MoveCaretToEnd();
  for (QChar ch : WithCrLineEnds(text)) {
    char16_t k = ch.unicode();
    if (k == kTab) k = kBlank;
    if ((k < kBlank && k != kCr) || k == kDel) continue;  // a pasted text holds no keys
    TypeChar(k);
  }
}

void TMyInputMemo::KeyDownArrow() {
  const QTextBlock last = document()->lastBlock();
  const bool onLastLine = CaretLine() == last.blockNumber();
  const bool emptyAfterBreak = onLastLine && EndsWithLineBreak();
  if ((onLastLine && CaretColumn() > 0) || emptyAfterBreak) {
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    MoveCaretToEnd();
  }
}

void TMyInputMemo::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  event->accept();
  switch (event->key()) {
    case Qt::Key_Down:
      KeyDownArrow();
      QPlainTextEdit::keyPressEvent(event);  // the caret moves as usual
      return;
    case Qt::Key_Backspace: TypeChar(kBs); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: TypeChar(ctrl ? kLf : kCr); return;
    case Qt::Key_Escape: TypeChar(kEsc); return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (!ctrl) {
        TypeChar(kTab);
        return;
      }
      break;
    default: break;
  }
  if (alt && !ctrl) {  // menu accelerators, not characters
    event->ignore();
    return;
  }
  if (ctrl && !alt) {
    const int code = ControlCodeOf(event->key());
    if (code >= 0) {
      TypeChar(static_cast<char16_t>(code));
      return;
    }
  }
  const QString text = event->text();
  if (IsPrintable(text)) {
    for (QChar ch : text) TypeChar(ch.unicode());
    return;
  }
  if (text.size() == 1 && text.at(0).unicode() < kBlank) {
    TypeChar(text.at(0).unicode());
    return;
  }
  // Caret movement, selection, Delete, copy; a paste key ends in
  // insertFromMimeData.
  QPlainTextEdit::keyPressEvent(event);
}

void TMyInputMemo::inputMethodEvent(QInputMethodEvent* event) {
  if (event->commitString().isEmpty() && event->replacementLength() == 0) {
    QPlainTextEdit::inputMethodEvent(event);  // composition shown, nothing typed yet
    return;
  }
  // The composition ends: clear what was shown, then type the result
  // through the rules.  A replacement of text around the caret is not
  // taken: it would change text that has left.
  QInputMethodEvent clear;
  QPlainTextEdit::inputMethodEvent(&clear);
  for (QChar ch : event->commitString()) TypeChar(ch.unicode());
  if (!event->preeditString().isEmpty()) {
    QList<QInputMethodEvent::Attribute> attributes;
    for (const QInputMethodEvent::Attribute& a : event->attributes())
      if (a.type == QInputMethodEvent::TextFormat || a.type == QInputMethodEvent::Cursor)
        attributes.append(a);
    QInputMethodEvent preedit(event->preeditString(), attributes);
    QPlainTextEdit::inputMethodEvent(&preedit);
  }
  event->accept();
}

bool TMyInputMemo::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText();
}

void TMyInputMemo::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  TypeHandedOver(source->text());
}

void TMyInputMemo::dropEvent(QDropEvent* event) {
  // Clear the drop marker without letting the editor move or insert
  // anything itself; a drag inside the editor copies, never moves.
  QDragLeaveEvent leave;
  QPlainTextEdit::dragLeaveEvent(&leave);
  const QMimeData* data = event->mimeData();
  if (data == nullptr || !data->hasText()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  TypeHandedOver(data->text());
}
