/*
 * Tests the rich text document model and the TRichView widget. The document fixture gives
 * TRvDocument the main style and a 300 by 100 page, then adds items, each with a text style and a
 * paragraph style. Format then builds lines, and the tests read back the items, positions and
 * heights of those lines, along with selection, scrolling, centring and hit testing. The widget
 * fixture shows a 420 by 160 view, fills it through RvAddText, and checks its scroll bars, mouse
 * selection, style updates and painted pixels, counting those by colour.
 */
#include "platform/RichView.h"

#include <QImage>
#include <cmath>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/MyRvTools.h"
#include "platform/Platform.h"

namespace {

class RichDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallFontSubstitutes();
    InitMainRvStyle(style_);
    doc_.SetStyle(&style_);
    doc_.SetPageSize(300, 100);
  }
  // Formats first, then joins the texts of each line's items from FirstItem up to FirstItem +
  // ItemCount, so a line that holds the items AB and CD reads as ABCD.
  QStringList LineTexts() {
    doc_.Format();
    QStringList out;
    for (const auto& line : doc_.Lines()) {
      QString t;
      for (int i = line.FirstItem; i < line.FirstItem + line.ItemCount; ++i) t += doc_.GetItemText(i);
      out << t;
    }
    return out;
  }
  // The document is handed a pointer to style_, which is declared before doc_ and so outlives it.
  TRVStyle style_;
  TRvDocument doc_;
};

TEST_F(RichDocument, ItemsFormParagraphsAndLines) {
  doc_.AddItem("AB", 0, -1);  // the first item always opens a paragraph
  // A paragraph style of -1 continues the current paragraph; 0 or above starts a new paragraph
  // with that style.
  doc_.AddItem("CD", 4, -1);
  doc_.AddItem("EF", 2, 1);
  doc_.AddItem("", 2, 0);
  EXPECT_EQ(LineTexts(), (QStringList{"ABCD", "EF", ""}));
  EXPECT_TRUE(doc_.IsParaStart(0));
  EXPECT_FALSE(doc_.IsParaStart(1));
  // Line numbers count from 1, and an item past the end (index 4 of four items) gives 0.
  EXPECT_EQ(doc_.GetLineNo(0), 1);
  EXPECT_EQ(doc_.GetLineNo(1), 1);
  EXPECT_EQ(doc_.GetLineNo(2), 2);
  EXPECT_EQ(doc_.GetLineNo(3), 3);
  EXPECT_EQ(doc_.GetLineNo(4), 0);
  EXPECT_EQ(doc_.GetItemParaStyle(2), 1);
  EXPECT_EQ(doc_.GetItemParaStyle(1), 0);
  // The debug style is bigger: its line is taller than a normal one.
  ASSERT_GE(doc_.Lines().size(), 2u);
  EXPECT_GT(doc_.Lines()[1].Height, 0);
  // Text style 1 in a new paragraph: its line, the fourth, must come out taller than the empty
  // line before it.
  doc_.AddItem("big", 1, 0);
  doc_.Format();
  ASSERT_GE(doc_.Lines().size(), 4u);
  EXPECT_GT(doc_.Lines()[3].Height, doc_.Lines()[2].Height);
}

TEST_F(RichDocument, DeletingAParagraphHeadPassesItOn) {
  doc_.AddItem("A", 0, 0);
  doc_.AddItem("B", 0, 1);
  doc_.AddItem("C", 3, -1);
  doc_.AddItem("D", 0, 0);
  // Removes items 0 and 1; C, which continued B's paragraph of style 1, now heads the first
  // paragraph and takes over that style.
  doc_.DeleteItems(0, 2);
  EXPECT_EQ(LineTexts(), (QStringList{"C", "D"}));
  EXPECT_TRUE(doc_.IsParaStart(0));
  EXPECT_EQ(doc_.GetItemParaStyle(0), 1);  // the centred paragraph stays centred
  doc_.DeleteItems(5, 3);                  // beyond the end: nothing
  EXPECT_EQ(doc_.ItemCount(), 2);
}

TEST_F(RichDocument, SelectionIsNormalisedClampedAndCopied) {
  doc_.AddItem("Hello", 0, 0);
  doc_.AddItem(" you", 4, -1);
  doc_.AddItem("World", 0, 0);
  doc_.Format();
  // The start lies after the end here, so the document swaps the two ends.
  doc_.SetSelection(2, 3, 0, 1);  // dragged backwards
  TRvSelection s = doc_.GetSelection();
  EXPECT_EQ(s.StartItem, 0);
  EXPECT_EQ(s.StartOffs, 1);
  EXPECT_EQ(s.EndItem, 2);
  EXPECT_EQ(s.EndOffs, 3);
  // Items of one paragraph join directly and a new paragraph adds a newline: "ello" from item 0, "
  // you" from item 1, then "Wor".
  EXPECT_EQ(doc_.GetSelectedText(), "ello you\nWor");
  doc_.SetSelection(1, 99, 1, 99);  // offsets beyond the text are clamped
  // Item 1, " you", holds 4 characters, so 99 clamps to 4.
  EXPECT_EQ(doc_.GetSelection().StartOffs, 4);
  EXPECT_FALSE(doc_.SelectionExists());  // a caret is not a selection
  EXPECT_TRUE(doc_.GetSelectedText().isEmpty());
  doc_.SetSelection(0, 0, 7, 0);  // no such item
  EXPECT_FALSE(doc_.SelectionExists());
}

TEST_F(RichDocument, ScrollPositionStaysInRangeAndAtTheEndOnResize) {
  // Forty lines overflow the 100-pixel page, which gives a range to scroll.
  for (int i = 0; i < 40; ++i) doc_.AddItem(QString("line %1").arg(i), 0, 0);
  doc_.Format();
  ASSERT_GT(doc_.VMax(), 0);
  EXPECT_EQ(doc_.VMax(), doc_.DocumentHeight() - doc_.PageHeight());
  doc_.SetVPos(-5);
  EXPECT_EQ(doc_.VPos(), 0);
  doc_.SetVPos(doc_.VMax() + 100);
  EXPECT_TRUE(doc_.AtEnd());
  doc_.SetPageSize(300, 60);  // at the end: stays there
  EXPECT_TRUE(doc_.AtEnd());
  doc_.SetVPos(10);
  doc_.SetPageSize(300, 80);  // scrolled up: stays where it was
  EXPECT_EQ(doc_.VPos(), 10);
  // With scroll-to-end set, the next Format moves the position back to the end.
  doc_.SetScrollToEnd(true);
  doc_.Format();
  EXPECT_TRUE(doc_.AtEnd());
}

TEST_F(RichDocument, CentredLinesSitInTheMiddle) {
  doc_.AddItem("ab", 0, 1);
  doc_.AddItem("ab", 0, 0);
  doc_.Format();
  const auto& lines = doc_.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(doc_.LineX(lines[1]), TRvDocument::kMarginLeft);
  const int room = 300 - TRvDocument::kMarginLeft - TRvDocument::kMarginRight;
  EXPECT_EQ(doc_.LineX(lines[0]), TRvDocument::kMarginLeft + (room - lines[0].Width) / 2);
}

TEST_F(RichDocument, ControlCharactersAreShownAsDots) {
  QString all;
  for (int c = 0; c < 0x100; ++c) all += QChar(c);
  const QString shown = TRvDocument::DisplayText(all);
  ASSERT_EQ(shown.size(), all.size());
  for (int c = 0; c < 0x100; ++c) {
    // Bytes below 0x20, DEL and 0x80 to 0x9F count as control characters; a tab becomes a space
    // and every other control character a middle dot, and the text keeps its length, so character
    // offsets still match.
    const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
    const QChar want = c == 9 ? QChar(' ') : control ? QChar(0xB7) : QChar(c);
    EXPECT_EQ(shown[c], want) << c;
  }
}

TEST_F(RichDocument, HitTestFindsTheNearestCharacter) {
  doc_.AddItem("abcdef", 0, 0);
  doc_.AddItem("XY", 0, 0);
  doc_.Format();
  ASSERT_GE(doc_.Lines().size(), 2u);
  const auto& l0 = doc_.Lines()[0];
  int item = -1, offs = -1;
  // Aims one pixel right of where character 3 of item 0 starts, so the nearest boundary is offset
  // 3; an x of 1000 lies past the end of the second line and gives the end of XY, offset 2.
  doc_.HitTest(doc_.LineX(l0) + doc_.OffsetX(0, 3) + 1, l0.Top + 1, item, offs);
  EXPECT_EQ(item, 0);
  EXPECT_EQ(offs, 3);
  doc_.HitTest(1000, doc_.Lines()[1].Top + 1, item, offs);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(offs, 2);
}

// The widget: scroll bars follow the document, and each text style is
// painted in its own colour.
class RichViewWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallFontSubstitutes();
    InitMainRvStyle(style_);
    view_.SetStyle(&style_);
    view_.resize(420, 160);
    // Resized and shown so the viewport has its size, which the document takes as its page height,
    // as the scroll bar test checks.
    view_.show();
  }
  TRVStyle style_;
  TRichView view_;
};

TEST_F(RichViewWidget, ScrollBarsMirrorTheDocument) {
  int para = -1;
  for (int i = 0; i < 60; ++i) RvAddText(&view_, QString("line %1\r").arg(i), 0, para);
  EXPECT_EQ(view_.verticalScrollBar()->maximum(), view_.Doc().VMax());
  EXPECT_EQ(view_.verticalScrollBar()->value(), view_.Doc().VPos());
  EXPECT_EQ(view_.Doc().PageHeight(), view_.viewport()->height());
  view_.verticalScrollBar()->setValue(5);  // the operator scrolls
  // Moving the scroll bar writes the position back to the document, and the view is no longer at
  // the end.
  EXPECT_EQ(view_.Doc().VPos(), 5);
  EXPECT_FALSE(view_.Doc().AtEnd());
}

TEST_F(RichViewWidget, MouseDragSelectsText) {
  int para = -1;
  RvAddText(&view_, QString("first line\rsecond line\r"), 0, para);
  const auto& lines = view_.Doc().Lines();
  ASSERT_GE(lines.size(), 2u);
  // Line tops are in document coordinates; subtracting VPos gives viewport y, and 2 pixels down
  // keeps the point inside the line.
  const int y0 = lines[0].Top + 2 - view_.Doc().VPos();
  const int y1 = lines[1].Top + 2 - view_.Doc().VPos();
  QTest::mousePress(view_.viewport(), Qt::LeftButton, {}, QPoint(TRvDocument::kMarginLeft, y0));
  // The move is built by hand so that it carries the left button as held; x 400 lies past the end
  // of the second line, so the selection runs to that line's end.
  QMouseEvent move(QEvent::MouseMove, QPointF(400, y1), QPointF(400, y1), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(view_.viewport(), &move);
  QTest::mouseRelease(view_.viewport(), Qt::LeftButton, {}, QPoint(400, y1));
  EXPECT_EQ(view_.GetSelectedText(), "first line\nsecond line");
}

// Pixels painted in colour `c` over white, with at least half coverage
// (text is antialiased, so its edges blend into the background).
int CountColour(const QImage& img, const QColor& c) {
  const int t[3] = {c.red(), c.green(), c.blue()};
  int k = 0;
  // k is the channel where the colour lies furthest from white, and coverage is measured on it;
  // for blue (0, 0, 255) k stays 0, the red channel.
  for (int i = 1; i < 3; ++i)
    if (255 - t[i] > 255 - t[k]) k = i;
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor p = img.pixelColor(x, y);
      const int v[3] = {p.red(), p.green(), p.blue()};
      // a is the coverage the pixel shows on that channel, 0 for white and 1 for the full colour;
      // pixels must be at least half covered, with a little slack allowed above full.
      const double a = (255.0 - v[k]) / (255.0 - t[k]);
      if (a < 0.5 || a > 1.05) continue;
      bool near = true;
      for (int i = 0; i < 3; ++i)
        if (std::abs(v[i] - (255.0 * (1 - a) + t[i] * a)) > 24) near = false;
      if (near) ++n;
    }
  return n;
}

TEST_F(RichViewWidget, EachStylePaintsInItsColour) {
  int para = -1;
  RvAddText(&view_, QString("normal text, Consolas 8 pt blue\r"), rvsNormal, para);
  RvAddText(&view_, QString("debug text, 10 pt bold fuchsia\r"), rvsDebug, para);
  RvAddText(&view_, QString("link status, red\r"), rvsLinkStatus, para);
  RvAddText(&view_, QString("tx text, maroon\r"), rvsTx, para);
  RvAddText(&view_, QString("rx text, green\r"), rvsRx, para);
  RvAddText(&view_, QString("centred\r"), rvsNormal, para = rvpsCentered);
  const QImage img = view_.viewport()->grab().toImage();
  // Only the colours are checked: each text style must leave more than ten pixels of its own
  // colour.
  for (TColor c : {clBlue, clFuchsia, clRed, clMaroon, clGreen})
    EXPECT_GT(CountColour(img, ToQColor(c)), 10) << std::hex << c;
  const QString dir = qEnvironmentVariable("BREN_SHOT_DIR");
  if (!dir.isEmpty()) img.save(dir + "/richview_styles.png");
}

TEST_F(RichViewWidget, PaintsADocumentChangedWithoutFormat) {
  int para = -1;
  for (int i = 0; i < 30; ++i) RvAddText(&view_, QString("line %1\r").arg(i), rvsTx, para);
  view_.Doc().DeleteItems(0, 25);  // the old layout names items that are gone
  const QImage img = view_.viewport()->grab().toImage();
  // Grabbing paints the view, and painting must have formatted the changed document again rather
  // than drawing the old lines.
  EXPECT_TRUE(view_.Doc().Formatted());
  EXPECT_EQ(view_.Doc().LineCount(), 7);  // 32 items: an empty one, "line 0" beside it, ...
  EXPECT_GT(CountColour(img, ToQColor(clMaroon)), 10);
}

TEST_F(RichViewWidget, StyleChangesReachTheView) {
  int para = -1;
  RvAddText(&view_, QString("abc\r"), 0, para);
  ASSERT_FALSE(view_.Doc().Lines().empty());
  const int before = view_.Doc().Lines()[0].Height;
  view_.SetStyle(&style_);  // set twice: still one update per change
  style_.TextStyles[0].Font.setPointSize(20);
  // Changed is what tells the view; afterwards the first line is measured again with the 20 pt
  // font and comes out taller.
  style_.Changed();
  ASSERT_FALSE(view_.Doc().Lines().empty());
  EXPECT_GT(view_.Doc().Lines()[0].Height, before);
}

TEST_F(RichViewWidget, EveryByteValuePaints) {
  QByteArray all;
  for (int c = 0; c < 256; ++c) all.append(static_cast<char>(c));
  int para = -1;
  // All 256 byte values, NUL, CR and LF included, go through RvAddText three times, and the green
  // rx text must still be painted.
  for (int i = 0; i < 3; ++i) RvAddText(&view_, all, rvsRx, para);
  const QImage img = view_.viewport()->grab().toImage();
  EXPECT_GT(CountColour(img, ToQColor(clGreen)), 10);
}

}  // namespace
