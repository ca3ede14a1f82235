#pragma once
// The type-ahead editor under the chat views.  The operator types into it as
// into any multi-line edit; the editor decides when typed text is complete
// enough to leave and hands it over through OnNewTextInput: whole lines,
// word by word (at every blank and every line end) or key by key.  What it
// hands over is what the peer receives, so a correction inside a word that
// has not left yet costs nothing, while a correction of text that has left
// goes out as a backspace character (or is refused).
//
// Every way text gets in runs through the same character rules: keys, dead
// keys, compose sequences and input methods (their committed text), pastes
// and drops.  Pasted or dropped text is typed in at the end of the text, so
// it is handed over like typed text.  AddInputOnly is the one way to show
// text without handing it over.
//
// A line handed over ends with LF CR (in this order); inside the editor a
// line ends as usual.

#include <QPlainTextEdit>
#include <QString>

enum TNewTextMode {
  ntmCrOnly,      // the whole line with its line end, when CR is pressed
  ntmCrAndSpace,  // each word with its blank, the last word with the line end
  ntmAllKeys,     // every key, when it is pressed
};

class TMyInputMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TMyInputMemo(QWidget* parent = nullptr);

  TNewTextMode NewTextMode() const { return FNewTextMode; }
  // A change of mode forgets the pending word and the key-by-key state.
  void SetNewTextMode(TNewTextMode mode);
  // The wrap column: the most characters a line gets while typing at the end.
  int AutoLineFeed() const { return FbytAutoLf; }
  void SetAutoLineFeed(int column) { FbytAutoLf = column; }
  // The most lines the editor keeps (trimmed when CR is typed at the end).
  int InputFifo() const { return FintFifo; }
  void SetInputFifo(int lines) { FintFifo = lines; }
  // The last word has not left yet: the blank and CR rules hand it over,
  // and a backspace may delete inside it.
  bool BufferAktive() const { return FbolBuffer; }
  void SetBufferAktive(bool on) { FbolBuffer = on; }
  bool WordHoldActive() const { return FbolWordHold; }
  void SetWordHoldActive(bool on) { FbolWordHold = on; }
  // A backspace may go into text that has already been handed over; it is
  // then handed over as the BS character.
  bool BackSpaceAktive() const { return FbolBackSpaceActive; }
  void SetBackSpaceAktive(bool on) { FbolBackSpaceActive = on; }
  // After a handed-over backspace the following keys leave one by one until
  // the next blank or CR.
  bool KeyByKey() const { return bolKeyByKey_; }

  // Types a text into the editor (at its end) without handing anything
  // over: BS, CR and the characters 32 to 255 are typed, line ends of any
  // kind become CR, everything else is dropped.
  void AddInputOnly(const QString& strWert);
  // Caret to the end of the text, nothing selected.
  void ScrollDown();

  // One character as the window system would deliver it (a character
  // message): the hand-over rules, then the editor's own handling.  Key
  // events, input methods, pastes and drops all end up here.
  void TypeChar(char16_t key);

 Q_SIGNALS:
  // Text that is complete enough to leave.  Also fired with an empty text
  // where the rules hand over nothing (the receiver queues nothing then).
  void OnNewTextInput(const QString& strNew);
  // A control key that the editor swallows (after completing the word).
  void OnCtrlKeyPress(char16_t key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The hand-over rules for one character; `key` is what the editor then
  // inserts (0: nothing).
  void KeyPress(char16_t& key);
  // The editor's own handling of a character after the rules.
  void InsertKey(char16_t key);
  // Cursor-down on the last line starts a new empty line.
  void KeyDownArrow();
  void LineWrapCheck(char16_t key);
  void TrimToFifo();
  // Types pasted or dropped text at the end, through the rules.
  void TypeHandedOver(const QString& text);
  void HandOver(const QString& text);

  // Helpers on the editor's text.
  bool AtEnd() const;
  int CaretLine() const;
  int CaretColumn() const;
  QString CaretLineText() const;
  QString LastWord() const;
  bool EndsWithLineBreak() const;
  bool EndsWithBlank() const;
  int LineCount() const;
  void MoveCaretToEnd();
  void MoveCaretToEndOfNextLine();

  TNewTextMode FNewTextMode = ntmCrAndSpace;
  int FbytAutoLf = 78;
  int FintFifo = 500;
  bool FbolBuffer = false;
  bool FbolWordHold = false;
  bool FbolBackSpaceActive = false;
  bool bolInputOnly_ = false;
  bool bolKeyByKey_ = false;
};
