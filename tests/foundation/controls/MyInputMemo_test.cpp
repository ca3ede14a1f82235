#include "foundation/controls/MyInputMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Keys of a typing script besides the characters themselves: BS, TAB, CR
// and ESC are written as their codes, Ctrl+letter as the letter's control
// code, and these stand for the caret keys.
constexpr char16_t kUp = u'\uE000';
constexpr char16_t kDown = u'\uE001';
constexpr char16_t kLeft = u'\uE002';
constexpr char16_t kHome = u'\uE003';

// An editor on its own (no window around it) that records what it hands
// over and the control keys it swallows.
class Editor {
 public:
  Editor() {
    memo_.resize(600, 200);
    QObject::connect(&memo_, &TMyInputMemo::OnNewTextInput,
                     [this](const QString& text) { handed_.append(text); });
    QObject::connect(&memo_, &TMyInputMemo::OnCtrlKeyPress,
                     [this](char16_t key) { ctrlKeys_.append(static_cast<int>(key)); });
  }

  // Types the script key by key as the keyboard would.
  void Type(const QString& script) {
    for (QChar ch : script) {
      const char16_t k = ch.unicode();
      switch (k) {
        case kUp: QTest::keyClick(&memo_, Qt::Key_Up); break;
        case kDown: QTest::keyClick(&memo_, Qt::Key_Down); break;
        case kLeft: QTest::keyClick(&memo_, Qt::Key_Left); break;
        case kHome: QTest::keyClick(&memo_, Qt::Key_Home); break;
        case 8: QTest::keyClick(&memo_, Qt::Key_Backspace); break;
        case 9: QTest::keyClick(&memo_, Qt::Key_Tab); break;
        case 13: QTest::keyClick(&memo_, Qt::Key_Return); break;
        case 27: QTest::keyClick(&memo_, Qt::Key_Escape); break;
        default:
          if (k >= 1 && k <= 26) {
            QTest::keyClick(&memo_, static_cast<Qt::Key>(Qt::Key_A + k - 1), Qt::ControlModifier);
          } else {
            QTest::keyClick(&memo_, static_cast<char>(k));
          }
      }
    }
  }

  std::string Text() const { return memo_.toPlainText().toStdString(); }

  TMyInputMemo memo_;
  QStringList handed_;
  QList<int> ctrlKeys_;
};

std::string Visible(const QStringList& list) {
  QString out;
  for (QString s : list) {
    s.replace('\n', "<LF>").replace('\r', "<CR>").replace('\b', "<BS>");
    out += '[' + s + ']';
  }
  return out.toStdString();
}

QString Repeat(const QString& s, int n) {
  QString out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct TypingCase {
  const char* name;
  TNewTextMode mode;
  bool backSpaceAktive;
  QString keys;
  QStringList handed;  // every hand-over, empty texts included
  QString text;        // the editor's text afterwards
};

// What leaves, and when, for typing in a new editor.
TEST(InputMemo, HandOverTable) {
  const QString k8 = Repeat("abcdefgh ", 8);  // 72 characters
  const QString x78 = Repeat("x", 78);
  const TypingCase cases[] = {
      {"blank first", ntmCrAndSpace, false, " ", {""}, " "},
      {"word at its blank", ntmCrAndSpace, false, "hi ", {"hi "}, "hi "},
      {"last word with the line end", ntmCrAndSpace, false, "hello\r", {"hello\n\r"}, "hello\n"},
      {"CR first, then a blank", ntmCrAndSpace, false, "\r ", {"\n\r", " "}, "\n "},
      {"line end after the words left", ntmCrAndSpace, false, "hi \r", {"hi ", "\n\r"}, "hi \n"},
      {"two blanks both leave", ntmCrAndSpace, false, "a  b\r", {"a ", " ", "b\n\r"}, "a  b\n"},
      {"correction inside the pending word", ntmCrAndSpace, false, "helo\bp ", {"help "}, "help "},
      {"BS after the word left is refused", ntmCrAndSpace, false, "hi \b", {"hi "}, "hi "},
      {"BS at the start of the text", ntmCrAndSpace, false, "\b", {}, ""},
      {"BS at the start of a line", ntmCrAndSpace, false, "ab\r\b", {"ab\n\r"}, "ab\n"},
      {"BS into sent text, then key by key", ntmCrAndSpace, true, "hi \bxy \r",
       {"hi ", "\b", "x", "y", " ", "\n\r"}, "hixy \n"},
      {"key by key ends with a single CR", ntmCrAndSpace, true, "hi \bx\r",
       {"hi ", "\b", "x", "\r"}, "hix\n"},
      {"BS at column 1 keeps words whole", ntmCrAndSpace, true, "a \b\bb ",
       {"a ", "\b", "\b", "b "}, "b "},
      {"CR only: the whole line once", ntmCrOnly, false, "one two\r", {"one two\n\r"}, "one two\n"},
      {"CR only: BS inside the line", ntmCrOnly, false, "onx\be\r", {"one\n\r"}, "one\n"},
      {"all keys", ntmAllKeys, false, "ab \r", {"a", "b", " ", "\r"}, "ab \n"},
      {"all keys: BS refused", ntmAllKeys, false, "ab\b", {"a", "b"}, "ab"},
      {"all keys: BS allowed", ntmAllKeys, true, "ab\b", {"a", "b", "\b"}, "a"},
      {"TAB completes the word", ntmCrAndSpace, false, "hi\t", {"hi "}, "hi "},
      {"ESC is swallowed without a blank", ntmCrAndSpace, false, "hi\x1b ", {"hi "}, "hi "},
      {"Ctrl+V completes the word, pastes nothing", ntmCrAndSpace, false, QString("hi") + QChar(22),
       {"hi "}, "hi "},
      {"DC1 is no control key", ntmCrAndSpace, false, QString("hi") + QChar(17), {}, "hi"},
      {"cursor down adds a line", ntmCrAndSpace, false, QString("hi") + QChar(kDown), {}, "hi\n"},
      {"cursor down on the empty last line", ntmCrAndSpace, false, QString("hi\r") + QChar(kDown),
       {"hi\n\r"}, "hi\n\n"},
      {"typing inside sent text hands nothing over", ntmCrAndSpace, false,
       QString("ab cd \r") + QChar(kUp) + "x", {"ab ", "cd ", "\n\r"}, "xab cd \n"},
      {"CR inside sends the line and does not split it", ntmCrAndSpace, false,
       QString("ab cd \rxy") + QChar(kUp) + "\rz ", {"ab ", "cd ", "\n\r", "ab cd \n\r", "xyz "},
       "ab cd \nxyz "},
      {"CR inside the last line adds a line", ntmCrAndSpace, false,
       QString("ab cd") + QChar(kLeft) + QChar(kLeft) + "\r", {"ab ", "ab cd\n\r"}, "ab cd\n"},
      {"all keys inside sent text: the line", ntmAllKeys, false, QString("ab\rcd") + QChar(kUp) + "x",
       {"a", "b", "\r", "c", "d", "ab\n\r"}, "ab\ncd"},
      {"wrap moves the word", ntmCrAndSpace, false, k8 + "abcdefgh ",
       {"abcdefgh ", "abcdefgh ", "abcdefgh ", "abcdefgh ", "abcdefgh ", "abcdefgh ", "abcdefgh ",
        "abcdefgh ", "\n\r", "abcdefgh "},
       k8 + "\nabcdefgh "},
      {"wrap in CR only sends the line without the word", ntmCrOnly, false, k8 + "abcdefg\r",
       {k8 + "\n\r", "abcdefg\n\r"}, k8 + "\nabcdefg\n"},
      {"wrap breaks a word of 78", ntmCrAndSpace, false, x78 + "y ", {x78 + "\n\r", "y "},
       x78 + "\ny "},
      {"a blank at 78 becomes a line end", ntmCrAndSpace, false, x78 + " ", {x78 + "\n\r"}, x78 + "\n"},
      {"no typing inside a full line", ntmCrAndSpace, false, x78 + QChar(kHome) + "a", {}, x78},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Editor e;
    e.memo_.SetNewTextMode(c.mode);
    e.memo_.SetBackSpaceAktive(c.backSpaceAktive);
    e.Type(c.keys);
    EXPECT_EQ(Visible(e.handed_), Visible(c.handed));
    EXPECT_EQ(e.Text(), c.text.toStdString());
  }
}

TEST(InputMemo, ControlKeysReachTheirHandler) {
  Editor e;
  e.Type(QString("hi\t\x1b") + QChar(22) + QChar(17));
  // TAB completes the word, ESC types no blank, Ctrl+V types one again;
  // DC1 is typed as a key, not swallowed.
  EXPECT_EQ(e.ctrlKeys_, (QList<int>{9, 27, 22}));
  EXPECT_EQ(Visible(e.handed_), Visible({"hi ", " "}));
  EXPECT_EQ(e.Text(), "hi  ");
}

TEST(InputMemo, DefaultsAndModeChange) {
  Editor e;
  EXPECT_EQ(e.memo_.NewTextMode(), ntmCrAndSpace);
  EXPECT_EQ(e.memo_.AutoLineFeed(), 78);
  EXPECT_EQ(e.memo_.InputFifo(), 500);
  EXPECT_FALSE(e.memo_.BufferAktive());
  EXPECT_FALSE(e.memo_.BackSpaceAktive());
  // A pending word is forgotten when the mode changes.
  e.Type("ab");
  EXPECT_TRUE(e.memo_.BufferAktive());
  e.memo_.SetNewTextMode(ntmCrOnly);
  e.memo_.SetNewTextMode(ntmCrAndSpace);
  EXPECT_FALSE(e.memo_.BufferAktive());
  e.Type(" ");
  EXPECT_EQ(Visible(e.handed_), Visible({""}));
}

// A dead key shows its accent while composing and types the composed
// character through the same rules as a key.
TEST(InputMemo, DeadKeyComposesThroughTheRules) {
  for (TNewTextMode mode : {ntmCrAndSpace, ntmAllKeys}) {
    Editor e;
    e.memo_.SetNewTextMode(mode);
    e.Type("caf");
    QInputMethodEvent accent(QStringLiteral("\u00B4"), {});
    QApplication::sendEvent(&e.memo_, &accent);
    EXPECT_EQ(e.Text(), "caf");  // shown, not typed
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00E9"));
    QApplication::sendEvent(&e.memo_, &composed);
    e.Type(" ");
    EXPECT_EQ(e.Text(), QStringLiteral("caf\u00E9 ").toStdString());
    if (mode == ntmCrAndSpace)
      EXPECT_EQ(Visible(e.handed_), Visible({QStringLiteral("caf\u00E9 ")}));
    else
      EXPECT_EQ(Visible(e.handed_), Visible({"c", "a", "f", QStringLiteral("\u00E9"), " "}));
  }
}

// Pasted and dropped text is typed in at the end, so it leaves like typed
// text; nothing lands inside text that has already left.
TEST(InputMemo, PasteAndDropAreTypedAtTheEnd) {
  Editor e;
  e.Type(QString("ab cd") + QChar(kHome));
  QApplication::clipboard()->setText("x yz\nbye\tnow");
  e.memo_.paste();
  EXPECT_EQ(e.Text(), "ab cdx yz\nbye now");
  EXPECT_EQ(Visible(e.handed_), Visible({"ab ", "cdx ", "yz\n\r", "bye "}));

  // The paste key takes the same road.
  e.handed_.clear();
  QApplication::clipboard()->setText(" k ");
  QTest::keyClick(&e.memo_, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Visible(e.handed_), Visible({"now ", "k "}));

  // A drop, also from inside the editor, copies at the end.
  e.handed_.clear();
  QMimeData mime;
  mime.setText("dropped ");
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                  Qt::NoModifier);
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(e.memo_.viewport(), &enter);
  QApplication::sendEvent(e.memo_.viewport(), &drop);
  EXPECT_EQ(e.Text(), "ab cdx yz\nbye now k dropped ");
  EXPECT_EQ(Visible(e.handed_), Visible({"dropped "}));
}

TEST(InputMemo, AddInputOnlyShowsWithoutHandingOver) {
  Editor e;
  e.Type("ab");
  e.memo_.AddInputOnly(QStringLiteral("one two\r\nthree\nfour\x01\tx\u20AC\b!"));
  EXPECT_TRUE(e.handed_.isEmpty());
  EXPECT_FALSE(e.memo_.BufferAktive());
  // Control characters and characters above 255 are dropped, BS deletes.
  EXPECT_EQ(e.Text(), "abone two\nthree\nfour!");
  // Typing goes on at the end with the rules.
  e.Type("\r");
  EXPECT_EQ(Visible(e.handed_), Visible({"\n\r"}));
}

TEST(InputMemo, CrAtTheEndTrimsToTheFifoFirst) {
  Editor e;
  QStringList lines;
  for (int i = 0; i < 502; ++i) lines << QString("L%1").arg(i);
  e.memo_.setPlainText(lines.join('\n'));
  // Inside the text a CR trims nothing.
  QTextCursor c = e.memo_.textCursor();
  c.setPosition(1);
  e.memo_.setTextCursor(c);
  e.Type("\r");
  EXPECT_EQ(e.memo_.document()->blockCount(), 502);
  e.memo_.ScrollDown();
  e.Type("\r");
  const QTextDocument* doc = e.memo_.document();
  EXPECT_EQ(doc->blockCount(), 501);  // 500 lines and the new empty one
  EXPECT_EQ(doc->firstBlock().text(), "L2");
  EXPECT_EQ(doc->lastBlock().previous().text(), "L501");
  EXPECT_TRUE(doc->lastBlock().text().isEmpty());

  // A smaller FIFO through the property.
  e.memo_.SetInputFifo(3);
  e.Type("a\rb\r");
  EXPECT_EQ(e.Text(), "L501\na\nb\n");
  e.Type("c\r");
  EXPECT_EQ(e.Text(), "a\nb\nc\n");
}

}  // namespace
