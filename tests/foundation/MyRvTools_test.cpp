#include "foundation/MyRvTools.h"

#include <gtest/gtest.h>

#include "platform/Cp1252.h"
#include "platform/Platform.h"
#include "platform/RichView.h"

namespace {

class RvOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::InstallFontSubstitutes();
    InitMainRvStyle(style_);
    view_.SetStyle(&style_);
    view_.resize(400, 200);
    view_.show();
  }
  TRvDocument& Doc() { return view_.Doc(); }
  QStringList Lines() {
    QStringList out;
    for (const auto& line : Doc().Lines()) {
      QString t;
      for (int i = line.FirstItem; i < line.FirstItem + line.ItemCount; ++i) t += Doc().GetItemText(i);
      out << t;
    }
    return out;
  }
  // "style:text" of every item, paragraph starts marked with "|".
  QStringList Items() {
    QStringList out;
    for (int i = 0; i < Doc().ItemCount(); ++i)
      out << QString("%1%2:%3")
                 .arg(Doc().IsParaStart(i) ? "|" : "")
                 .arg(Doc().GetItemStyle(i))
                 .arg(Doc().GetItemText(i));
    return out;
  }
  void AddLines(int from, int to) {
    int para = -1;
    for (int i = from; i <= to; ++i) RvAddText(&view_, QString("line %1\r").arg(i), 0, para);
  }
  TRVStyle style_;
  TRichView view_;
};

// The line rules, one piece at a time into a fresh view (optionally after
// a first piece).
TEST_F(RvOutput, LineRules) {
  struct Case {
    const char* name;
    QString before;  // written first with style 0, paragraph -1 ("" = nothing)
    QString piece;
    int style;
    int para;
    QStringList lines;
    int paraAfter;
  };
  const Case cases[] = {
      {"CR ends a line", "", "ABC\rDEF", 0, -1, {"ABC", "DEF"}, -1},
      {"BS in pending text", "", "AB\bC\r", 0, -1, {"AC", ""}, -1},
      {"BS never takes two", "XY", "AB\bC\r", 0, -1, {"XYAC", ""}, -1},
      {"BS on the last item", "XY", "\b\bZ", 0, -1, {"Z"}, -1},
      {"BS on an empty line", "", "\b\b", 0, -1, {""}, -1},
      {"BS stops at the line start", "AB\r", "\bC", 0, -1, {"AB", "C"}, -1},
      {"CR LF is one line end", "", "A\r\nB\r\n", 0, -1, {"A", "B", ""}, -1},
      {"LF alone runs on", "", "A\nB", 0, -1, {"AB"}, -1},
      {"BEL is dropped", "", "A\aB\a", 0, -1, {"AB"}, -1},
      {"other style continues the line", "AB", "CD", 4, -1, {"ABCD"}, -1},
      {"new paragraph", "AB", "CD\rEF", 2, 0, {"AB", "CD", "EF"}, -1},
      {"empty lines", "", "\r\r", 0, -1, {"", "", ""}, -1},
      {"paragraph kept without CR", "", "AB", 3, 1, {"", "AB"}, 1},
  };
  for (const Case& c : cases) {
    view_.Clear();
    int para = -1;
    if (!c.before.isEmpty()) RvAddText(&view_, c.before, 0, para);
    para = c.para;
    RvAddText(&view_, c.piece, c.style, para);
    EXPECT_EQ(Lines(), c.lines) << c.name;
    EXPECT_EQ(para, c.paraAfter) << c.name;
  }
}

TEST_F(RvOutput, StylesAndParagraphsOfTheItems) {
  int para = -1;
  RvAddText(&view_, QString("AB"), 0, para);
  RvAddText(&view_, QString("CD\r"), 4, para);
  EXPECT_EQ(Items(), (QStringList{"|0:AB", "4:CD", "|4:"}));
  // A centred piece: its first line and the empty line after it are centred.
  para = rvpsCentered;
  RvAddText(&view_, QString("EF\rGH"), 2, para);
  EXPECT_EQ(Items(), (QStringList{"|0:AB", "4:CD", "|4:", "|2:EF", "|2:", "2:GH"}));
  EXPECT_EQ(Doc().GetItemParaStyle(3), rvpsCentered);
  EXPECT_EQ(Doc().GetItemParaStyle(5), rvpsCentered);
  EXPECT_EQ(para, -1);
  // The same style continuing with -1 appends to the last item.
  RvAddText(&view_, QString("IJ"), 2, para);
  ASSERT_FALSE(Items().isEmpty());
  EXPECT_EQ(Items().last(), "2:GHIJ");
}

TEST_F(RvOutput, OneRepaintPerPiece) {
  int para = -1;
  const int before = view_.RepaintRequests();
  RvAddText(&view_, QString("many\rlines\rin\rone\rpiece\r"), 0, para);
  EXPECT_EQ(view_.RepaintRequests(), before + 1);
  AddLines(1, 400);  // trimming inside the call adds no repaint of its own
  EXPECT_EQ(view_.RepaintRequests(), before + 401);
}

TEST_F(RvOutput, TrimsToThreeHundredLinesAtTheEnd) {
  AddLines(1, 298);
  EXPECT_EQ(Doc().LineCount(), 299);
  AddLines(299, 299);
  EXPECT_EQ(Doc().LineCount(), 300);
  AddLines(300, 300);  // from the 300th piece on: 299 lines and the open one
  EXPECT_EQ(Doc().LineCount(), 300);
  ASSERT_FALSE(Lines().isEmpty());
  EXPECT_EQ(Lines().first(), "line 2");
  AddLines(301, 400);
  EXPECT_EQ(Doc().LineCount(), 300);
  ASSERT_GE(Lines().size(), 299);
  EXPECT_EQ(Lines().first(), "line 102");
  EXPECT_EQ(Lines()[298], "line 400");
  EXPECT_EQ(Lines().last(), "");
  EXPECT_TRUE(Doc().AtEnd());
}

TEST_F(RvOutput, NoTrimmingWhileScrolledUp) {
  AddLines(1, 400);
  Doc().SetVPos(0);
  AddLines(401, 450);
  EXPECT_EQ(Doc().LineCount(), 350);
  EXPECT_EQ(Doc().VPos(), 0);  // the view did not follow either
  ASSERT_FALSE(Lines().isEmpty());
  EXPECT_EQ(Lines().first(), "line 102");
  Doc().SetVPos(Doc().VMax());  // back at the end: the next piece trims
  AddLines(451, 451);
  EXPECT_EQ(Doc().LineCount(), 300);
  ASSERT_FALSE(Lines().isEmpty());
  EXPECT_EQ(Lines().first(), "line 153");
}

TEST_F(RvOutput, FollowsTheEndOnlyAtTheEndWithoutSelection) {
  AddLines(1, 50);
  ASSERT_GT(Doc().VMax(), 0);
  EXPECT_TRUE(Doc().AtEnd());
  AddLines(51, 60);
  EXPECT_TRUE(Doc().AtEnd());
  // A selection stops the view from following.
  Doc().SetSelection(3, 0, 3, 4);
  const int pos = Doc().VPos();
  AddLines(61, 70);
  EXPECT_EQ(Doc().VPos(), pos);
  EXPECT_FALSE(Doc().AtEnd());
  EXPECT_EQ(Doc().GetSelectedText(), "line");
  // Without the selection but scrolled up: it does not follow either.
  Doc().Deselect();
  Doc().SetVPos(0);
  AddLines(71, 80);
  EXPECT_EQ(Doc().VPos(), 0);
}

TEST_F(RvOutput, SelectionStaysOnTheSameCharactersWhenTrimmed) {
  AddLines(1, 300);
  Doc().SetVPos(0);
  AddLines(301, 350);  // scrolled up: grows to 350 lines
  ASSERT_EQ(Doc().LineCount(), 350);
  // Select "line 250" and go back to the end.
  int item = -1;
  for (int i = 0; i < Doc().ItemCount(); ++i)
    if (Doc().GetItemText(i) == "line 250") item = i;
  ASSERT_GE(item, 0);
  Doc().SetSelection(item, 0, item, 8);
  Doc().SetVPos(Doc().VMax());
  int para = -1;
  RvAddText(&view_, QString("tail"), 0, para);  // no new line: still at the end
  EXPECT_EQ(Doc().LineCount(), 300);
  EXPECT_EQ(Doc().GetSelectedText(), "line 250");
  EXPECT_LT(Doc().GetSelection().StartItem, item);
}

TEST_F(RvOutput, SelectionInTrimmedLinesIsDropped) {
  AddLines(1, 300);
  Doc().SetVPos(0);
  AddLines(301, 350);
  Doc().SetSelection(1, 0, 1, 4);  // in the first lines, which go away
  Doc().SetVPos(Doc().VMax());
  int para = -1;
  RvAddText(&view_, QString("tail"), 0, para);
  EXPECT_EQ(Doc().LineCount(), 300);
  EXPECT_FALSE(Doc().SelectionExists());
}

TEST_F(RvOutput, EveryByteValue) {
  QByteArray all;
  for (int c = 0; c < 256; ++c) all.append(static_cast<char>(c));
  int para = -1;
  RvAddText(&view_, all, 4, para);
  // LF and BEL dropped, BS took back byte 6, CR ended the first line.
  QString first;
  for (int c : {0, 1, 2, 3, 4, 5, 9, 11, 12}) first += QChar(c);
  const QString second = platform::FromCp1252(all.mid(14));
  EXPECT_EQ(Lines(), (QStringList{first, second}));
  EXPECT_EQ(para, -1);
  EXPECT_EQ(Doc().GetItemText(Doc().ItemCount() - 1).size(), 242);
}

TEST_F(RvOutput, ScrollToEndOnAViewThatFitsChangesNothing) {
  int para = -1;
  RvAddText(&view_, QString("one\rtwo"), 0, para);
  ASSERT_EQ(Doc().VMax(), 0);
  Doc().SetSelection(0, 0, 0, 3);
  RvScrollToEnd(&view_);
  EXPECT_EQ(Doc().GetSelectedText(), "one");
  // A view that does not fit: to the end, the selection becomes a caret.
  AddLines(1, 50);
  Doc().SetVPos(0);
  Doc().SetSelection(0, 0, 0, 3);
  RvScrollToEnd(&view_);
  EXPECT_TRUE(Doc().AtEnd());
  EXPECT_FALSE(Doc().SelectionExists());
  const TRvSelection caret = Doc().GetSelection();
  EXPECT_EQ(caret.StartItem, Doc().ItemCount() - 1);
}

TEST_F(RvOutput, MissingViewIsIgnored) {
  int para = 0;
  RvAddText(nullptr, QString("abc\r"), 0, para);
  RvTrimLines(nullptr);
  RvScrollToEnd(nullptr);
  EXPECT_EQ(para, 0);
}

TEST_F(RvOutput, TrimLinesAloneKeepsTheSelection) {
  AddLines(1, 300);
  Doc().SetVPos(0);
  AddLines(301, 320);
  Doc().SetSelection(Doc().ItemCount() - 3, 0, Doc().ItemCount() - 3, 4);
  const QString sel = Doc().GetSelectedText();
  Doc().SetVPos(Doc().VMax());
  RvTrimLines(&view_);
  EXPECT_EQ(Doc().LineCount(), 300);
  EXPECT_EQ(Doc().GetSelectedText(), sel);
}

}  // namespace
