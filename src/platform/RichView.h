#pragma once
// The rich text view of the console: a document of text items, each with a
// text style number, grouped into paragraphs (an item either starts a new
// paragraph with a paragraph style or continues the current one), and a
// scrolling widget that paints it.  Lines never wrap, so each paragraph is
// one display line.
//
// TRvDocument is the model: items, paragraphs, the formatted lines, the
// selection and the vertical scroll position with its maximum.  It measures
// text with font metrics only, so tests drive it without painting.
// TRichView is the widget around one document; changes made to the
// document are shown once the document is formatted (or after EndUpdate).

#include <QAbstractScrollArea>
#include <QFont>
#include <QFontMetrics>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Colors.h"

// A text style: the font and the colour of the text.
struct TRvTextStyle {
  QString Name;
  QFont Font;
  TColor Color = clBlack;
};

// A paragraph style: only the alignment matters here (left or centred).
struct TRvParaStyle {
  QString Name;
  bool Centered = false;
};

// A style sheet shared by several views.  Call Changed() after editing the
// styles so that every view using it measures and paints anew.
class TRVStyle : public QObject {
  Q_OBJECT
 public:
  explicit TRVStyle(QObject* parent = nullptr);
  std::vector<TRvTextStyle> TextStyles;
  std::vector<TRvParaStyle> ParaStyles;
  void Changed() { Q_EMIT changed(); }

 Q_SIGNALS:
  void changed();
};

// Selection bounds, normalised so that the start precedes the end.  A
// selection exists only when the start and the end differ; otherwise the
// bounds are the caret.
struct TRvSelection {
  int StartItem = -1;
  int StartOffs = 0;
  int EndItem = -1;
  int EndOffs = 0;
  bool Exists() const {
    return StartItem >= 0 && EndItem >= 0 && (StartItem != EndItem || StartOffs != EndOffs);
  }
};

class TRvDocument {
 public:
  // Margins around the text, in pixels.
  static constexpr int kMarginLeft = 4;
  static constexpr int kMarginRight = 4;
  static constexpr int kMarginTop = 2;
  static constexpr int kMarginBottom = 2;

  TRvDocument();

  void SetStyle(const TRVStyle* style);  // null: one built-in default style
  const TRVStyle* Style() const { return rvStyle; }
  // The style sheet changed: every text is measured again at the next format.
  void StylesChanged();

  // ---- items ----
  int ItemCount() const { return static_cast<int>(items.size()); }
  const QString& GetItemText(int item) const { return items[item].Text; }
  int GetItemStyle(int item) const { return items[item].StyleNo; }
  bool IsParaStart(int item) const { return items[item].ParaStart; }
  // Paragraph style of the paragraph the item belongs to.
  int GetItemParaStyle(int item) const;
  // paraNo -1 continues the current paragraph; 0 or more starts a new
  // paragraph with that paragraph style.  The first item always starts one.
  void AddItem(const QString& text, int styleNo, int paraNo);
  void SetItemText(int item, const QString& text);
  // Deletes `count` items from `first` on.  The selection is dropped (the
  // caller puts it back where it belongs); the first remaining item of a
  // deleted paragraph head starts a paragraph with the same style.
  void DeleteItems(int first, int count);
  void Clear();

  // ---- formatting ----
  // Lays out the lines and the scroll range.  With the scroll-to-end option
  // on, the position moves to the end; else it is kept within the range.
  void Format();
  bool Formatted() const { return !dirty; }
  int LineCount() const { return static_cast<int>(lines.size()); }
  // Display line (from 1) of an item; 0 for an item that does not exist.
  int GetLineNo(int item) const;
  int DocumentHeight() const { return docHeight; }
  int DocumentWidth() const { return docWidth; }

  // ---- scrolling ----
  void SetPageSize(int width, int height);
  int PageHeight() const { return pageHeight; }
  int PageWidth() const { return pageWidth; }
  int VPos() const { return vPos; }
  int VMax() const { return vMax; }
  bool AtEnd() const { return vPos == vMax; }
  void SetVPos(int pos);  // kept within 0..VMax
  int HPos() const { return hPos; }
  int HMax() const { return hMax; }
  void SetHPos(int pos);
  void SetScrollToEnd(bool on) { scrollToEnd = on; }
  bool ScrollToEnd() const { return scrollToEnd; }

  // ---- selection ----
  TRvSelection GetSelection() const;  // normalised
  bool SelectionExists() const { return GetSelection().Exists(); }
  // Anchor and active end; offsets are kept within the items' texts.
  void SetSelection(int startItem, int startOffs, int endItem, int endOffs);
  void SetCaret(int item, int offs) { SetSelection(item, offs, item, offs); }
  void Deselect();
  QString GetSelectedText() const;  // paragraphs separated by "\n"

  // ---- layout access for painting and hit testing ----
  struct Line {
    int FirstItem = 0;
    int ItemCount = 0;
    int Top = 0;  // document y of the line's top
    int Height = 0;
    int Ascent = 0;
    int Width = 0;
    int ParaStyle = 0;
  };
  const std::vector<Line>& Lines() const { return lines; }
  // Index (from 0) of the line at document y, clamped to the lines.
  int LineAtY(int y) const;
  // x of the line's first character relative to the document's left edge.
  int LineX(const Line& line) const;
  const TRvTextStyle& TextStyle(int styleNo) const;
  const QFontMetrics& Metrics(int styleNo) const;
  int ItemWidth(int item) const;
  // Item and offset nearest to a point in document coordinates.
  void HitTest(int x, int y, int& item, int& offs) const;
  // Pixel advance of the first `offs` characters of an item.
  int OffsetX(int item, int offs) const;

  // Called after Format, a scroll or a selection change (the widget redraws).
  std::function<void()> OnChange;

  // How a character is shown: control characters become a middle dot, tab
  // a blank, so that no byte value can disturb the layout.
  static QString DisplayText(const QString& text);

 private:
  struct Item {
    QString Text;
    int StyleNo = 0;
    bool ParaStart = false;
    int ParaStyle = 0;   // meaningful for a paragraph start
    mutable int Width = -1;  // cached pixel width, -1 when not measured
  };
  void Changed() const {
    if (OnChange) OnChange();
  }
  int StyleIndex(int styleNo) const;
  void RebuildMetrics() const;

  const TRVStyle* rvStyle = nullptr;
  std::unique_ptr<TRVStyle> defaultStyle;
  mutable std::vector<QFontMetrics> metrics;
  // Ascent and height per style, read once: asking the font engine for
  // them on every item of every format is the dominant cost otherwise.
  mutable std::vector<int> styleAscent, styleHeight;
  mutable bool metricsValid = false;
  std::deque<Item> items;
  std::vector<Line> lines;
  std::vector<int> itemLine;  // line index of each item
  bool dirty = true;
  int docHeight = 0;
  int docWidth = 0;
  int pageWidth = 0;
  int pageHeight = 0;
  int vPos = 0;
  int vMax = 0;
  int hPos = 0;
  int hMax = 0;
  bool scrollToEnd = false;
  int selAnchorItem = -1, selAnchorOffs = 0, selActiveItem = -1, selActiveOffs = 0;
};

class TRichView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TRichView(QWidget* parent = nullptr);
  ~TRichView() override;

  TRvDocument& Doc() { return doc; }
  const TRvDocument& Doc() const { return doc; }
  void SetStyle(TRVStyle* style);
  void Format() { doc.Format(); }
  void Clear();
  QString GetSelectedText() const { return doc.GetSelectedText(); }

  // Redrawing off while a change is made; EndUpdate asks for one repaint.
  void BeginUpdate() { ++updateLock; }
  void EndUpdate();
  // How often the view has asked to be repainted (for tests).
  int RepaintRequests() const { return repaintRequests; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void DocChanged();
  void SyncScrollBars();
  void RequestRepaint();
  void PointToItem(const QPoint& pos, int& item, int& offs);

  TRvDocument doc;
  int updateLock = 0;
  int repaintRequests = 0;
  bool syncing = false;
  int dragAnchorItem = -1;
  int dragAnchorOffs = 0;
  QMetaObject::Connection styleConnection;
};
