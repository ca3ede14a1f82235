/*
 * Shows short frameless popups that stay on top, never take focus and carry a grey drop shadow.
 * Their text is rich text in which font tags are rewritten as styled spans. TSmartMsgBox creates
 * each popup and sets its display time from the length of its visible text. It lines up all open
 * popups in a row centred on ptCenter and removes each one when its single-shot timer fires. The
 * list holds QPointers, so popups that are already deleted are skipped.
 */
#include "platform/SmartMsgBox.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QRegularExpression>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/Colors.h"

namespace {
constexpr int kPadding = 12;
constexpr int kMinWidth = 240;
constexpr int kGap = 8;
}  // namespace

// ---------------------------------------------------------------------------
// TSmartMsg

TSmartMsg::TSmartMsg(const QString& html, int displayMs)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      strHtml(html),
      intDisplayMs(displayMs) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setObjectName(QStringLiteral("SmartMsg"));
  lbl = new QLabel(this);
  lbl->setTextFormat(Qt::RichText);
  lbl->setWordWrap(false);
  lbl->setAlignment(Qt::AlignCenter);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(16);
  f.setBold(true);
  lbl->setFont(f);
  QPalette pal = lbl->palette();
  pal.setColor(QPalette::WindowText, ToQColor(clBlack));
  lbl->setPalette(pal);
  lbl->setText(TSmartMsgBox::ToRichText(html));
  lbl->setAttribute(Qt::WA_TranslucentBackground);
  const QSize text = lbl->sizeHint();
  // The box is at least kMinWidth wide, with padding around the label's preferred size.
  const int w = std::max(kMinWidth, text.width() + 2 * kPadding);
  const int h = text.height() + 2 * kPadding;
  lbl->setGeometry(0, 0, w, h);
  setFixedSize(w + kShadow, h + kShadow);
  // The shadow lies to the lower right; the corners it leaves free are not
  // part of the window.
  QRegion region(0, 0, w, h);
  // The mask is the union of the box and its shifted copy; the two corner squares the shadow
  // leaves uncovered stay outside the window.
  region += QRegion(kShadow, kShadow, w, h);
  setMask(region);
}

void TSmartMsg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width() - kShadow;
  const int h = height() - kShadow;
  // The shadow is drawn first, and the gradient box is painted over the overlap.
  p.fillRect(kShadow, kShadow, w, h, QColor(0x60, 0x60, 0x60));
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0.0, ToQColor(clWhite));
  g.setColorAt(1.0, ToQColor(RGBColor(0xD8, 0xD8, 0xD8)));
  p.fillRect(0, 0, w, h, g);
  p.setPen(ToQColor(clBlack));
  p.drawRect(0, 0, w - 1, h - 1);
}

// ---------------------------------------------------------------------------
// TSmartMsgBox

TSmartMsgBox::TSmartMsgBox(QObject* parent) : QObject(parent) {}

TSmartMsgBox::~TSmartMsgBox() {
  for (const QPointer<TSmartMsg>& m : msgs) delete m.data();
}

QString TSmartMsgBox::ToRichText(const QString& html) {
  // Opening and closing font tags are matched; text between matches is copied unchanged. <font
  // size="3" color="red">x</font> becomes <span style="font-size:3pt; color:red">x</span>.
  static const QRegularExpression tag(QStringLiteral(R"(<\s*(/?)\s*font\b([^>]*)>)"),
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression attr(QStringLiteral(R"re((\w+)\s*=\s*"([^"]*)")re"));
  QString out;
  qsizetype pos = 0;
  auto it = tag.globalMatch(html);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += html.mid(pos, m.capturedStart() - pos);
    pos = m.capturedEnd();
    if (!m.captured(1).isEmpty()) {
      out += QStringLiteral("</span>");
      continue;
    }
    QStringList css;
    auto a = attr.globalMatch(m.captured(2));
    while (a.hasNext()) {
      const QRegularExpressionMatch am = a.next();
      const QString name = am.captured(1).toLower();
      // Values are HTML-escaped before going into the style attribute; attributes other than size,
      // face and color are dropped.
      const QString value = am.captured(2).toHtmlEscaped();
      if (name == QLatin1String("size")) {
        bool ok = false;
        const int pt = value.toInt(&ok);
        // A size that is non-numeric or not positive is skipped.
        if (ok && pt > 0) css << QStringLiteral("font-size:%1pt").arg(pt);
      } else if (name == QLatin1String("face")) {
        css << QStringLiteral("font-family:'%1'").arg(value);
      } else if (name == QLatin1String("color")) {
        css << QStringLiteral("color:%1").arg(value);
      }
    }
    out += QStringLiteral("<span style=\"%1\">").arg(css.join(QLatin1String("; ")));
  }
  out += html.mid(pos);
  return out;
}

int TSmartMsgBox::DisplayTimeFor(const QString& html) const {
  QTextDocument d;
  d.setHtml(ToRichText(html));
  // Counts the visible characters after collapsing whitespace, at 120 ms each before clamping: 20
  // characters give 2400 ms.
  const int chars = static_cast<int>(d.toPlainText().simplified().size());
  return std::clamp(chars * 120, MinDisplayMs, MaxDisplayMs);
}

TSmartMsg* TSmartMsgBox::ShowMessage(const QString& html) {
  auto* msg = new TSmartMsg(html, DisplayTimeFor(html));
  msgs.append(msg);
  // Layout runs before show, so the new popup appears in its final position.
  Layout();
  msg->show();
  QPointer<TSmartMsgBox> self(this);
  // The QPointer makes a timer that fires after the box is gone do nothing; using msg as the
  // context stops the timer if the popup is deleted first.
  QTimer::singleShot(msg->DisplayMs(), msg, [self, msg] {
    if (!self.isNull()) self->Remove(msg);
  });
  return msg;
}

void TSmartMsgBox::HideAll() {
  // The list is copied and then cleared, so timers firing later find nothing to remove.
  const auto all = msgs;
  msgs.clear();
  for (const QPointer<TSmartMsg>& m : all) {
    if (m.isNull()) continue;
    m->hide();
    m->deleteLater();
  }
}

QList<TSmartMsg*> TSmartMsgBox::Messages() const {
  QList<TSmartMsg*> out;
  for (const QPointer<TSmartMsg>& m : msgs)
    if (!m.isNull()) out << m.data();
  return out;
}

void TSmartMsgBox::Remove(TSmartMsg* msg) {
  // Null entries are pruned together with the message.
  msgs.removeIf([msg](const QPointer<TSmartMsg>& m) { return m.isNull() || m.data() == msg; });
  msg->hide();
  msg->deleteLater();
}

void TSmartMsgBox::Layout() {
  const QList<TSmartMsg*> shown = Messages();
  if (shown.isEmpty()) return;
  int total = 0;
  for (TSmartMsg* m : shown) total += m->width() - TSmartMsg::kShadow;
  // n popups have n-1 gaps between them.
  total += kGap * (static_cast<int>(shown.size()) - 1);
  // The row is centred horizontally on ptCenter and each box vertically; shadows are left out of
  // the widths.
  int x = ptCenter.x() - total / 2;
  for (TSmartMsg* m : shown) {
    const int w = m->width() - TSmartMsg::kShadow;
    const int h = m->height() - TSmartMsg::kShadow;
    m->move(x, ptCenter.y() - h / 2);
    x += w + kGap;
  }
}
