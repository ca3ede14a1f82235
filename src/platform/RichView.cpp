/*
 * Keeps a list of styled text items grouped into paragraphs, lays each paragraph out as one
 * unwrapped line, and paints those lines in a scrolling widget. Format turns the items into lines
 * with tops, heights and widths, and sets the scroll range. Per-style font metrics and per-item
 * widths are cached; StylesChanged and SetItemText drop those caches. Edits only set a dirty flag.
 * Format, scrolling and selection changes call OnChange. TRichView owns one document and turns
 * OnChange into a scroll-bar sync and a repaint, unless a BeginUpdate lock is held. It formats
 * before painting or hit testing, and turns mouse drags into selections through HitTest in
 * document coordinates.
 */
#include "platform/RichView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// ---------------------------------------------------------------------------
// TRVStyle

TRVStyle::TRVStyle(QObject* parent) : QObject(parent) {
  // The built-in sheet has one text style and one paragraph style, so style 0 resolves on a
  // document with no sheet set.
  TextStyles.push_back({QStringLiteral("Normal text"), QFont(), clBlack});
  ParaStyles.push_back({QStringLiteral("Paragraph Style"), false});
}

// ---------------------------------------------------------------------------
// TRvDocument

TRvDocument::TRvDocument() : defaultStyle(std::make_unique<TRVStyle>()) {}

void TRvDocument::SetStyle(const TRVStyle* style) {
  rvStyle = style;
  StylesChanged();
}

void TRvDocument::StylesChanged() {
  metricsValid = false;
  // A width of -1 marks each item as unmeasured, so ItemWidth measures it again with the new
  // fonts.
  for (Item& it : items) it.Width = -1;
  dirty = true;
}

void TRvDocument::RebuildMetrics() const {
  metrics.clear();
  const TRVStyle* s = rvStyle != nullptr ? rvStyle : defaultStyle.get();
  // An empty sheet still gets one entry from a default QFont, so index 0 exists in metrics,
  // styleAscent and styleHeight.
  if (s->TextStyles.empty()) {
    metrics.emplace_back(QFont());
  } else {
    for (const TRvTextStyle& ts : s->TextStyles) metrics.emplace_back(ts.Font);
  }
  styleAscent.clear();
  styleHeight.clear();
  // Ascent and height are cached in vectors that run parallel to metrics and use the same index.
  for (const QFontMetrics& fm : metrics) {
    styleAscent.push_back(fm.ascent());
    styleHeight.push_back(fm.height());
  }
  metricsValid = true;
}

int TRvDocument::StyleIndex(int styleNo) const {
  const TRVStyle* s = rvStyle != nullptr ? rvStyle : defaultStyle.get();
  // A style number the sheet does not know is shown in style 0.
  if (styleNo < 0 || styleNo >= static_cast<int>(s->TextStyles.size())) return 0;
  return styleNo;
}

const TRvTextStyle& TRvDocument::TextStyle(int styleNo) const {
  const TRVStyle* s = rvStyle != nullptr ? rvStyle : defaultStyle.get();
  // On an empty sheet StyleIndex returns 0, which would be out of range here, so the default
  // sheet's first style is used instead.
  if (s->TextStyles.empty()) return defaultStyle->TextStyles.front();
  return s->TextStyles[StyleIndex(styleNo)];
}

const QFontMetrics& TRvDocument::Metrics(int styleNo) const {
  if (!metricsValid) RebuildMetrics();
  const int i = StyleIndex(styleNo);
  // The bound check sends any index beyond metrics to entry 0, the single entry an empty sheet
  // produces.
  return metrics[i < static_cast<int>(metrics.size()) ? i : 0];
}

QString TRvDocument::DisplayText(const QString& text) {
  QString out = text;
  // Each character is replaced in place and the length never changes, so an offset into Text is
  // the same offset into the shown string; OffsetX and the selection painting rely on this. For
  // example, "a", tab, "b" becomes "a b".
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if (u == u'\t') c = QChar(u' ');
    else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) c = QChar(0x00B7);
  }
  return out;
}

int TRvDocument::ItemWidth(int item) const {
  const Item& it = items[item];
  // The width of the displayed text is measured once and kept in the mutable Width; empty text is
  // 0 without touching the metrics.
  if (it.Width < 0)
    it.Width = it.Text.isEmpty() ? 0 : Metrics(it.StyleNo).horizontalAdvance(DisplayText(it.Text));
  return it.Width;
}

int TRvDocument::OffsetX(int item, int offs) const {
  const Item& it = items[item];
  // Offsets are clamped to 0..length. For "abc", offs 5 becomes 3 and returns the cached full
  // width; only a middle offset measures a prefix.
  offs = std::clamp(offs, 0, static_cast<int>(it.Text.size()));
  if (offs == 0) return 0;
  if (offs == it.Text.size()) return ItemWidth(item);
  return Metrics(it.StyleNo).horizontalAdvance(DisplayText(it.Text.left(offs)));
}

int TRvDocument::GetItemParaStyle(int item) const {
  // Walks back to the nearest paragraph head and returns 0 when none is found, for example for a
  // negative item.
  for (int i = item; i >= 0; --i)
    if (items[i].ParaStart) return items[i].ParaStyle;
  return 0;
}

void TRvDocument::AddItem(const QString& text, int styleNo, int paraNo) {
  Item it;
  it.Text = text;
  it.StyleNo = styleNo;
  // The first item is forced to be a head with paragraph style 0, so Format's line loop always
  // starts on a paragraph head.
  it.ParaStart = paraNo >= 0 || items.empty();
  it.ParaStyle = paraNo >= 0 ? paraNo : 0;
  items.push_back(std::move(it));
  dirty = true;
}

void TRvDocument::SetItemText(int item, const QString& text) {
  // An out-of-range item is ignored; the cached width is reset so the next format measures the new
  // text.
  if (item < 0 || item >= ItemCount()) return;
  items[item].Text = text;
  items[item].Width = -1;
  dirty = true;
}

void TRvDocument::DeleteItems(int first, int count) {
  first = std::max(first, 0);
  // The range is clipped to the items: with 5 items, first 3 and count 10 deletes 2; a first below
  // 0 becomes 0.
  count = std::min(count, ItemCount() - first);
  if (count <= 0) return;
  // A deleted paragraph head passes its paragraph on to the next survivor.
  int headStyle = -1;
  // If the range holds several heads, the last one is the paragraph that the first survivor
  // continued.
  for (int i = first; i < first + count; ++i)
    if (items[i].ParaStart) headStyle = items[i].ParaStyle;
  if (first == 0 && count == ItemCount()) {
    items.clear();
  } else if (first == 0) {
    items.erase(items.begin(), items.begin() + count);
  } else {
    items.erase(items.begin() + first, items.begin() + first + count);
  }
  // The survivor continued a paragraph whose head is gone: it now starts it.
  if (first < ItemCount() && headStyle >= 0 && !items[first].ParaStart) {
    items[first].ParaStart = true;
    items[first].ParaStyle = headStyle;
  }
  // The front item is made a head even when it survived, keeping Format's loop starting on a
  // paragraph start.
  if (!items.empty()) items.front().ParaStart = true;
  // The selection is dropped because item indices have shifted.
  selAnchorItem = selActiveItem = -1;
  dirty = true;
}

void TRvDocument::Clear() {
  items.clear();
  lines.clear();
  itemLine.clear();
  selAnchorItem = selActiveItem = -1;
  vPos = hPos = 0;
  dirty = true;
  // Clear formats at once, so the lines and scroll range reset and OnChange fires.
  Format();
}

void TRvDocument::Format() {
  if (!dirty) {
    // Nothing changed since the last layout: only the scroll position rules.
    vPos = scrollToEnd ? vMax : std::clamp(vPos, 0, vMax);
    // Changed still fires, so the widget resyncs its scroll bars after the position update.
    Changed();
    return;
  }
  const TRVStyle* s = rvStyle != nullptr ? rvStyle : defaultStyle.get();
  lines.clear();
  // Sized to the items; the loop below writes every entry.
  itemLine.resize(items.size());
  int y = kMarginTop;
  int widest = 0;
  const int n = ItemCount();
  // One line per paragraph: the do-while takes items[i] and every following item that is not a
  // head.
  for (int i = 0; i < n;) {
    Line line;
    line.FirstItem = i;
    line.ParaStyle = items[i].ParaStyle;
    // A paragraph style the sheet does not have is laid out as style 0.
    if (line.ParaStyle < 0 || line.ParaStyle >= static_cast<int>(s->ParaStyles.size()))
      line.ParaStyle = 0;
    int descent = 0;
    int j = i;
    // The metrics are rebuilt before reading styleAscent and styleHeight, so both match the
    // current sheet.
    if (!metricsValid) RebuildMetrics();
    do {
      int si = StyleIndex(items[j].StyleNo);
      // An index beyond the cached vectors falls back to entry 0.
      if (si >= static_cast<int>(styleAscent.size())) si = 0;
      // The line's ascent and descent are the largest over its items. Ascents 12 and 16 with
      // heights 15 and 20 give Ascent 16, descent max(3,4)=4 and Height 20, so mixed fonts share
      // one baseline.
      line.Ascent = std::max(line.Ascent, styleAscent[si]);
      descent = std::max(descent, styleHeight[si] - styleAscent[si]);
      line.Width += ItemWidth(j);
      itemLine[j] = static_cast<int>(lines.size());
      ++j;
    } while (j < n && !items[j].ParaStart);
    line.ItemCount = j - i;
    line.Top = y;
    line.Height = line.Ascent + descent;
    y += line.Height;
    widest = std::max(widest, line.Width);
    lines.push_back(line);
    i = j;
  }
  docHeight = y + kMarginBottom;
  docWidth = kMarginLeft + widest + kMarginRight;
  // The scroll maximum is how far the content overshoots the page: docHeight 500 and page 300 give
  // vMax 200; content that fits gives 0.
  vMax = std::max(0, docHeight - pageHeight);
  hMax = std::max(0, docWidth - pageWidth);
  // With scroll-to-end on, the view is pinned to the bottom after every format; otherwise the old
  // position is clamped into the new range.
  vPos = scrollToEnd ? vMax : std::clamp(vPos, 0, vMax);
  hPos = std::clamp(hPos, 0, hMax);
  dirty = false;
  Changed();
}

int TRvDocument::GetLineNo(int item) const {
  if (item < 0 || item >= ItemCount() || item >= static_cast<int>(itemLine.size())) return 0;
  // itemLine is zero-based; the result is one-based, so 0 can mean "no such item".
  return itemLine[item] + 1;
}

void TRvDocument::SetPageSize(int width, int height) {
  pageWidth = std::max(0, width);
  pageHeight = std::max(0, height);
  // AtEnd is read before vMax changes, so it compares against the old maximum.
  const bool wasAtEnd = AtEnd();
  vMax = std::max(0, docHeight - pageHeight);
  hMax = std::max(0, docWidth - pageWidth);
  // A view looking at the end keeps looking at it when its size changes.
  vPos = wasAtEnd ? vMax : std::clamp(vPos, 0, vMax);
  hPos = std::clamp(hPos, 0, hMax);
  Changed();
}

void TRvDocument::SetVPos(int pos) {
  pos = std::clamp(pos, 0, vMax);
  // A clamped position equal to the current one returns without notifying, so no repaint or
  // scroll-bar sync is triggered.
  if (pos == vPos) return;
  vPos = pos;
  Changed();
}

void TRvDocument::SetHPos(int pos) {
  pos = std::clamp(pos, 0, hMax);
  if (pos == hPos) return;
  hPos = pos;
  Changed();
}

TRvSelection TRvDocument::GetSelection() const {
  TRvSelection s;
  if (selAnchorItem < 0 || selActiveItem < 0) return s;
  // Ends are ordered by item, then by offset; equal ends count as anchor first.
  const bool anchorFirst = selAnchorItem < selActiveItem ||
                           (selAnchorItem == selActiveItem && selAnchorOffs <= selActiveOffs);
  if (anchorFirst) {
    s = {selAnchorItem, selAnchorOffs, selActiveItem, selActiveOffs};
  } else {
    s = {selActiveItem, selActiveOffs, selAnchorItem, selAnchorOffs};
  }
  return s;
}

void TRvDocument::SetSelection(int startItem, int startOffs, int endItem, int endOffs) {
  const int n = ItemCount();
  // If either end is outside the items, the selection is cleared instead.
  if (n == 0 || startItem < 0 || endItem < 0 || startItem >= n || endItem >= n) {
    Deselect();
    return;
  }
  selAnchorItem = startItem;
  // Offsets are clamped into each item's text length.
  selAnchorOffs = std::clamp(startOffs, 0, static_cast<int>(items[startItem].Text.size()));
  selActiveItem = endItem;
  selActiveOffs = std::clamp(endOffs, 0, static_cast<int>(items[endItem].Text.size()));
  Changed();
}

void TRvDocument::Deselect() {
  // With no selection already, nothing changes and no notification is sent.
  if (selAnchorItem < 0 && selActiveItem < 0) return;
  selAnchorItem = selActiveItem = -1;
  Changed();
}

QString TRvDocument::GetSelectedText() const {
  const TRvSelection s = GetSelection();
  if (!s.Exists()) return {};
  QString out;
  for (int i = s.StartItem; i <= s.EndItem && i < ItemCount(); ++i) {
    // A newline goes before each paragraph head after the first selected item. With items "ab"
    // (head), "cd" and "ef" (head), the selection (0,1)-(2,1) gives "bcd\ne".
    if (i > s.StartItem && items[i].ParaStart) out += QLatin1Char('\n');
    const QString& t = items[i].Text;
    const int from = i == s.StartItem ? std::min<int>(s.StartOffs, t.size()) : 0;
    const int to = i == s.EndItem ? std::min<int>(s.EndOffs, t.size()) : t.size();
    if (to > from) out += t.mid(from, to - from);
  }
  return out;
}

int TRvDocument::LineAtY(int y) const {
  if (lines.empty()) return -1;
  auto it = std::upper_bound(lines.begin(), lines.end(), y,
                             [](int v, const Line& l) { return v < l.Top + l.Height; });
  // A y below the last line maps to the last line.
  if (it == lines.end()) return static_cast<int>(lines.size()) - 1;
  return static_cast<int>(it - lines.begin());
}

int TRvDocument::LineX(const Line& line) const {
  const TRVStyle* s = rvStyle != nullptr ? rvStyle : defaultStyle.get();
  const bool centered = line.ParaStyle >= 0 && line.ParaStyle < static_cast<int>(s->ParaStyles.size()) &&
                        s->ParaStyles[line.ParaStyle].Centered;
  // Centring uses the wider of page and document, minus margins. With page 408, document 200 and a
  // line of 100: room 400, x = 4 + 150 = 154.
  const int room = std::max(pageWidth, docWidth) - kMarginLeft - kMarginRight;
  if (centered && room > line.Width) return kMarginLeft + (room - line.Width) / 2;
  return kMarginLeft;
}

void TRvDocument::HitTest(int x, int y, int& item, int& offs) const {
  item = -1;
  offs = 0;
  const int li = LineAtY(y);
  if (li < 0) return;
  const Line& line = lines[li];
  int cx = LineX(line);
  for (int i = line.FirstItem; i < line.FirstItem + line.ItemCount; ++i) {
    const int w = ItemWidth(i);
    const bool last = i == line.FirstItem + line.ItemCount - 1;
    // The last item of a line catches any x past the line's end; an x left of the line falls into
    // the first item.
    if (x < cx + w || last) {
      item = i;
      const QString& t = items[i].Text;
      // The nearest character boundary.
      int best = 0;
      int bestDist = std::abs(x - cx);
      // Boundaries are scanned left to right, keeping the closest one, and the scan stops once a
      // boundary passes x. With boundaries at +0, +7 and +14 and x at +9, offset 1 (distance 2)
      // wins and k=2 stops the scan.
      for (int k = 1; k <= t.size(); ++k) {
        const int d = std::abs(x - (cx + OffsetX(i, k)));
        if (d < bestDist) {
          bestDist = d;
          best = k;
        }
        if (cx + OffsetX(i, k) > x) break;
      }
      offs = best;
      return;
    }
    cx += w;
  }
}

// ---------------------------------------------------------------------------
// TRichView

TRichView::TRichView(QWidget* parent) : QAbstractScrollArea(parent) {
  // The widget takes focus on click only.
  setFocusPolicy(Qt::ClickFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // No automatic background fill, because paintEvent fills the exposed rectangle itself.
  viewport()->setAutoFillBackground(false);
  viewport()->setCursor(Qt::IBeamCursor);
  // The document notifies this widget; the destructor clears the callback.
  doc.OnChange = [this] { DocChanged(); };
  // The syncing flag stops valueChanged from writing back into the document while SyncScrollBars
  // sets the bars.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncing) doc.SetVPos(v);
  });
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    if (!syncing) doc.SetHPos(v);
  });
  // The page size is set before the first format, so vMax and hMax reflect the viewport.
  doc.SetPageSize(viewport()->width(), viewport()->height());
  doc.Format();
}

// Clearing the callback means no notification reaches this widget while its members are being
// destroyed.
TRichView::~TRichView() { doc.OnChange = nullptr; }

void TRichView::SetStyle(TRVStyle* style) {
  // The previous sheet's connection is dropped, so only the current sheet triggers a reformat.
  disconnect(styleConnection);
  doc.SetStyle(style);
  if (style != nullptr) {
    // A sheet change drops the cached widths and metrics before reformatting.
    styleConnection = connect(style, &TRVStyle::changed, this, [this] {
      doc.StylesChanged();
      doc.Format();
    });
  }
  doc.Format();
}

void TRichView::Clear() { doc.Clear(); }

void TRichView::EndUpdate() {
  // The lock never goes below zero; only reaching zero syncs and repaints, so nested Begin/End
  // pairs give one repaint.
  if (updateLock > 0) --updateLock;
  if (updateLock == 0) {
    SyncScrollBars();
    RequestRepaint();
  }
}

void TRichView::DocChanged() {
  // While locked, notifications are dropped; EndUpdate does the sync afterwards.
  if (updateLock > 0) return;
  SyncScrollBars();
  RequestRepaint();
}

void TRichView::RequestRepaint() {
  ++repaintRequests;
  viewport()->update();
}

void TRichView::SyncScrollBars() {
  syncing = true;
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, doc.VMax());
  // Steps are at least 1; the vertical single step is one line of style 0 and the horizontal one
  // its average character width.
  v->setPageStep(std::max(1, doc.PageHeight()));
  v->setSingleStep(std::max(1, doc.Metrics(0).height()));
  v->setValue(doc.VPos());
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, doc.HMax());
  h->setPageStep(std::max(1, doc.PageWidth()));
  h->setSingleStep(std::max(1, doc.Metrics(0).averageCharWidth()));
  h->setValue(doc.HPos());
  syncing = false;
}

void TRichView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // SetPageSize recomputes the ranges and fires OnChange, which resyncs the bars.
  doc.SetPageSize(viewport()->width(), viewport()->height());
}

void TRichView::scrollContentsBy(int, int) {
  // The view paints from the document's scroll position; DocChanged asks
  // for the repaint.
}

void TRichView::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  // The exposed rectangle is filled white before any text is drawn.
  p.fillRect(event->rect(), ToQColor(clWhite));
  // A document changed without a format since: lay it out before painting,
  // the old lines may name items that are gone.
  if (!doc.Formatted()) doc.Format();
  const auto& lines = doc.Lines();
  if (lines.empty()) return;
  const TRvSelection sel = doc.GetSelection();
  const bool hasSel = sel.Exists();
  const QColor hiBack = palette().color(QPalette::Highlight);
  const QColor hiText = palette().color(QPalette::HighlightedText);
  // The exposed rectangle's top and bottom in document coordinates; lines are painted from the one
  // under top until a line starts below bottom.
  const int top = doc.VPos() + event->rect().top();
  const int bottom = doc.VPos() + event->rect().bottom();
  for (int li = std::max(0, doc.LineAtY(top)); li < static_cast<int>(lines.size()); ++li) {
    const TRvDocument::Line& line = lines[li];
    if (line.Top > bottom) break;
    // Baseline = line top + ascent, shifted by the vertical scroll.
    const int baseline = line.Top + line.Ascent - doc.VPos();
    int x = doc.LineX(line) - doc.HPos();
    for (int i = line.FirstItem; i < line.FirstItem + line.ItemCount; ++i) {
      const QString& text = doc.GetItemText(i);
      const int w = doc.ItemWidth(i);
      // Items entirely left or right of the viewport are not drawn, but x still advances past
      // them.
      if (!text.isEmpty() && x < viewport()->width() && x + w > 0) {
        const TRvTextStyle& ts = doc.TextStyle(doc.GetItemStyle(i));
        p.setFont(ts.Font);
        const QString shown = TRvDocument::DisplayText(text);
        p.setPen(ToQColor(ts.Color));
        p.drawText(x, baseline, shown);
        // The text is drawn normally first; the selected span is then filled and the text redrawn
        // in the highlight colour, clipped to that span, so one item can change colour mid-run.
        if (hasSel && i >= sel.StartItem && i <= sel.EndItem) {
          const int from = i == sel.StartItem ? sel.StartOffs : 0;
          const int to = i == sel.EndItem ? sel.EndOffs : static_cast<int>(text.size());
          if (to > from) {
            const int x0 = x + doc.OffsetX(i, from);
            const int x1 = x + doc.OffsetX(i, to);
            const QRect r(x0, line.Top - doc.VPos(), x1 - x0, line.Height);
            p.fillRect(r, hiBack);
            p.setPen(hiText);
            // save/restore keeps the clip from reaching the items drawn after this one.
            p.save();
            p.setClipRect(r);
            p.drawText(x, baseline, shown);
            p.restore();
          }
        }
      }
      x += w;
    }
  }
}

void TRichView::PointToItem(const QPoint& pos, int& item, int& offs) {
  if (!doc.Formatted()) doc.Format();
  // Widget coordinates become document coordinates by adding the scroll positions.
  doc.HitTest(pos.x() + doc.HPos(), pos.y() + doc.VPos(), item, offs);
}

void TRichView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  int item = -1, offs = 0;
  PointToItem(event->position().toPoint(), item, offs);
  // A press records the drag anchor; moves extend the selection from it; release ends the drag.
  dragAnchorItem = item;
  dragAnchorOffs = offs;
  // A press outside any item clears the selection.
  if (item >= 0) doc.SetCaret(item, offs);
  else doc.Deselect();
}

void TRichView::mouseMoveEvent(QMouseEvent* event) {
  // Moves without the left button, or with no anchor, are ignored.
  if (!(event->buttons() & Qt::LeftButton) || dragAnchorItem < 0) return;
  int item = -1, offs = 0;
  PointToItem(event->position().toPoint(), item, offs);
  if (item >= 0) doc.SetSelection(dragAnchorItem, dragAnchorOffs, item, offs);
}

void TRichView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragAnchorItem = -1;
  event->accept();
}
