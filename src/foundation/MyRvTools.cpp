#include "foundation/MyRvTools.h"

#include "platform/Cp1252.h"
#include "platform/RichView.h"

namespace {

// Trims the leading lines beyond kRvMaxLines while the view is at the end;
// returns the number of items deleted.
int TrimLeadingLines(TRvDocument& doc) {
  doc.Format();
  const int n = doc.ItemCount();
  if (n == 0) return 0;
  const int last = doc.GetLineNo(n - 1);
  if (last <= kRvMaxLines || !doc.AtEnd()) return 0;
  int deleted = 0;
  while (deleted < n && last - doc.GetLineNo(deleted) > kRvMaxLines - 1) ++deleted;
  if (deleted == 0) return 0;
  doc.DeleteItems(0, deleted);
  doc.Format();
  return deleted;
}

// Puts a remembered selection back on the same characters after `deleted`
// leading items went away; a selection that began in them is dropped.
void RestoreSelection(TRvDocument& doc, const TRvSelection& sel, int deleted) {
  if (!sel.Exists() || sel.StartItem < deleted) return;
  doc.SetSelection(sel.StartItem - deleted, sel.StartOffs, sel.EndItem - deleted, sel.EndOffs);
}

}  // namespace

void RvAddText(TRichView* view, const QString& text, int styleNo, int& paraNo) {
  if (view == nullptr) return;
  TRvDocument& doc = view->Doc();
  if (doc.ItemCount() == 0) doc.AddItem(QString(), 0, 0);
  view->BeginUpdate();
  const int entry = paraNo;
  const TRvSelection sel = doc.GetSelection();
  const bool hadSelection = sel.Exists();
  if (!doc.Formatted()) doc.Format();
  // Follow new text only while the operator looks at the end and has
  // nothing selected.
  doc.SetScrollToEnd(doc.AtEnd() && !hadSelection);

  QString pending;
  auto placePending = [&] {
    const int last = doc.ItemCount() - 1;
    if (doc.GetItemStyle(last) == styleNo && entry == -1) {
      if (!pending.isEmpty()) doc.SetItemText(last, doc.GetItemText(last) + pending);
    } else {
      doc.AddItem(pending, styleNo, paraNo);
    }
  };
  for (const QChar c : text) {
    switch (c.unicode()) {
      case 10:  // LF and BEL are dropped
      case 7:
        break;
      case 8: {
        // One BS takes back one character: from the pending text when there
        // is any, else from the last item (an empty item stays empty).
        if (!pending.isEmpty()) {
          pending.chop(1);
        } else {
          const int last = doc.ItemCount() - 1;
          const QString& t = doc.GetItemText(last);
          if (!t.isEmpty()) doc.SetItemText(last, t.left(t.size() - 1));
        }
        break;
      }
      case 13:
        placePending();
        doc.AddItem(QString(), styleNo, entry > 0 ? entry : 0);
        paraNo = -1;
        pending.clear();
        break;
      default:
        pending += c;
    }
  }
  if (!pending.isEmpty()) placePending();

  doc.Format();
  if (doc.ScrollToEnd()) RvScrollToEnd(view);
  const int deleted = TrimLeadingLines(doc);
  if (hadSelection) RestoreSelection(doc, sel, deleted);
  view->EndUpdate();
}

void RvAddText(TRichView* view, const QByteArray& text, int styleNo, int& paraNo) {
  RvAddText(view, platform::FromCp1252(text), styleNo, paraNo);
}

void RvTrimLines(TRichView* view) {
  if (view == nullptr) return;
  TRvDocument& doc = view->Doc();
  const TRvSelection sel = doc.GetSelection();
  const int deleted = TrimLeadingLines(doc);
  if (deleted > 0) RestoreSelection(doc, sel, deleted);
}

void RvScrollToEnd(TRichView* view) {
  if (view == nullptr) return;
  TRvDocument& doc = view->Doc();
  if (!doc.Formatted()) doc.Format();
  if (doc.VMax() == 0) return;
  doc.SetVPos(doc.VMax());
  if (doc.ItemCount() > 0) {
    const int last = doc.ItemCount() - 1;
    doc.SetCaret(last, doc.GetItemText(last).size());
  }
  doc.Format();
}

void InitMainRvStyle(TRVStyle& style) {
  auto font = [](int pt, bool bold) {
    QFont f(QStringLiteral("Consolas"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(pt);
    f.setBold(bold);
    return f;
  };
  style.TextStyles = {
      {QStringLiteral("normal text"), font(8, false), clBlue},
      {QStringLiteral("debug text"), font(10, true), clFuchsia},
      {QStringLiteral("link status"), font(8, false), clRed},
      {QStringLiteral("tx text"), font(8, false), clMaroon},
      {QStringLiteral("rx text"), font(8, false), clGreen},
  };
  style.ParaStyles = {
      {QStringLiteral("Paragraph Style"), false},
      {QStringLiteral("Centered"), true},
  };
  style.Changed();
}
