// The window helpers: the error box's text reaching its handler, windows
// placed into a corner, the memo caret.
#include "foundation/controls/WindowTools.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace {

// The handler records the text it is given and returns 1; it is cleared right after the call,
// before the check, so no later test sees it.
TEST(ErrorBox, HandlerReceivesTheText) {
  QString shown;
  platform::SetErrorBoxHandler([&](const QString& t) {
    shown = t;
    return 1;
  });
  ShowErrorBox(QStringLiteral("Something failed"));
  platform::SetErrorBoxHandler({});
  EXPECT_EQ(shown, QStringLiteral("Something failed"));
}

// The anchor spans x 100..500 and y 50..350, so the 120x80 form must land at 380,270 with its size
// unchanged.
TEST(Placement, AlignFormToCornerPutsTheBottomRightCornersTogether) {
  QWidget anchor;
  anchor.setGeometry(100, 50, 400, 300);
  QWidget form;
  form.resize(120, 80);
  form.move(7, 9);
  AlignFormToCorner(&anchor, &form);
  EXPECT_EQ(form.x() + form.width(), anchor.x() + anchor.width());
  EXPECT_EQ(form.y() + form.height(), anchor.y() + anchor.height());
  EXPECT_EQ(form.size(), QSize(120, 80));

  // Without an anchor the window stays where it is.
  form.move(7, 9);
  AlignFormToCorner(nullptr, &form);
  EXPECT_EQ(form.pos(), QPoint(7, 9));
  // A null form must be accepted; nothing is checked beyond not crashing.
  AlignFormToCorner(&anchor, nullptr);
}

// Compares against the primary screen's full geometry width and height, so the form's far corner
// must meet the screen's own size.
TEST(Placement, MoveFormBottomRightFillsTheScreensCorner) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  QWidget form;
  form.resize(150, 90);
  MoveFormBottomRight(&form);
  EXPECT_EQ(form.x() + form.width(), screen->geometry().width());
  EXPECT_EQ(form.y() + form.height(), screen->geometry().height());
  MoveFormBottomRight(nullptr);
}

TEST(Memo, CaretLineAndColumn) {
  QPlainTextEdit memo;
  memo.setPlainText(QStringLiteral("first\nsecond line\nthird"));
  QTextCursor c = memo.textCursor();
  c.setPosition(6 + 4);
  memo.setTextCursor(c);
  EXPECT_EQ(MemoCaretLine(&memo), 1);
  EXPECT_EQ(MemoCaretColumn(&memo), 4);
  // A null memo yields 0 for both line and column.
  EXPECT_EQ(MemoCaretLine(nullptr), 0);
  EXPECT_EQ(MemoCaretColumn(nullptr), 0);
}

}  // namespace
