/*
 * Implements the program's message box and the free functions that show it. Each call goes through
 * RunMyMsg: an installed handler answers instead of a window; otherwise a fresh dialog is built,
 * Prepare sets the picture, head, buttons and text and lays everything out, and exec() blocks
 * until a button or the window manager closes it. The four pictures are drawn once on magenta, and
 * Prepare makes their magenta transparent. The window has no fixed design size: Prepare derives
 * its width and height from the text metrics.
 */
#include "foundation/controls/MyMsgDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>
#include <memory>

#include "foundation/controls/MyButton.h"
#include "foundation/controls/MyLabel.h"
#include "foundation/controls/MyPanel.h"
#include "platform/Drawing.h"

namespace {

// A function-local static, created on first use; while it holds no function, RunMyMsg shows the
// real window.
MyMsgHandler& msgHandler() {
  static MyMsgHandler handler;
  return handler;
}

constexpr TColor kButtonFace = 0xE2E2E2;

// A ball with a white sign on it, on magenta (the transparent colour).
QImage Ball(TColor color, const QString& sign) {
  // RGB32 carries no alpha, so the magenta fill marks the background that Prepare later turns
  // transparent.
  QImage img(32, 32, QImage::Format_RGB32);
  img.fill(ToQColor(clFuchsia));
  QPainter p(&img);
  PrepareCanvas(p);
  p.setPen(ToQColor(TMyButton::DarkenColor(color, 60)));
  p.setBrush(ToQColor(color));
  p.drawEllipse(1, 1, 29, 29);
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(20);
  f.setBold(true);
  p.setFont(CanvasFontOf(f));
  p.setPen(Qt::white);
  p.drawText(QRect(1, 0, 30, 30), Qt::AlignCenter, sign);
  return img;
}

// Line breaks as the platform's label shows them: CR LF, LF CR, a lone CR
// and a lone LF each end one line.
QStringList MessageLines(const QString& text) {
  // The order matters: CR LF is replaced before LF CR and before lone CRs, so each pair counts as
  // one break. Example: "a\r\nb\n\rc\rd" becomes "a\nb\n\rc\rd", then "a\nb\nc\rd", then
  // "a\nb\nc\nd", which gives four lines.
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.split(QLatin1Char('\n'));
}

// The button is created with `parent` as its parent, so the panel's widget tree owns it; each is
// 75 x 25, and Prepare's layout relies on those sizes.
TMyButton* DialogButton(QWidget* parent, const QString& caption, int result, const char* name) {
  auto* b = new TMyButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->resize(75, 25);
  b->SetColor(kButtonFace);
  b->SetColorBorder(clBlack);
  b->SetModalResult(result);
  b->SetTabStop(true);
  return b;
}

// The dialog lives only for this call: the unique_ptr frees it once exec() returns its result.
int RunMyMsg(const QString& text, TMyMsgType type, bool yesNo) {
  if (msgHandler()) return msgHandler()(type, text, yesNo);
  auto dialog = std::make_unique<TfrmMyMsgDialog>();
  dialog->Prepare(text, type, yesNo);
  return dialog->exec();
}

}  // namespace

TfrmMyMsgDialog::TfrmMyMsgDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmMyMsgDialog"));
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(11);
  setFont(f);
  // This size is only a start; Prepare replaces it with setFixedSize.
  resize(180, 112);

  mpnlHead = new TMyPanel(this);
  mpnlHead->setObjectName(QStringLiteral("mpnlHead"));
  mpnlHead->setGeometry(0, 0, width(), 25);
  mpnlHead->SetBevelOuter(bvNone);
  mpnlHead->SetGlowPaint(true);
  mpnlHead->SetColor(clWhite);
  mpnlHead->SetColor2(RGBColor(0xE0, 0xE0, 0xE0));
  mpnlHead->SetPaintBorder({bpTop, bpBottom, bpLeft, bpRight});
  // Both the head panel and its label are movable, so the borderless window can be dragged
  // wherever the head is grabbed.
  mpnlHead->SetMove(true);
  mlblHead = new TMyLabel(mpnlHead);
  mlblHead->setObjectName(QStringLiteral("mlblHead"));
  QFont head(QStringLiteral("MS Sans Serif"));
  head.setPixelSize(13);
  head.setBold(true);
  mlblHead->setFont(head);
  mlblHead->move(5, 5);
  mlblHead->SetMove(true);

  mpnlMain = new TMyPanel(this);
  mpnlMain->setObjectName(QStringLiteral("mpnlMain"));
  mpnlMain->SetBevelOuter(bvNone);
  mpnlMain->SetColor(clWhite);
  mpnlMain->SetColorFill(clWhite);
  mpnlMain->SetPaintBorder({bpBottom, bpLeft, bpRight});

  imgPic = new QLabel(mpnlMain);
  imgPic->setObjectName(QStringLiteral("imgPic"));
  imgPic->setGeometry(10, 10, 32, 32);
  lblInfo = new QLabel(mpnlMain);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  // Plain text, so the message is never read as rich text.
  lblInfo->setTextFormat(Qt::PlainText);
  lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont info(QStringLiteral("Arial"));
  info.setPixelSize(13);
  lblInfo->setFont(info);
  QPalette pal = lblInfo->palette();
  pal.setColor(QPalette::WindowText, Qt::black);
  lblInfo->setPalette(pal);
  lblInfo->move(50, 10);

  mbtnOk = DialogButton(mpnlMain, QStringLiteral("OK"), mrOk, "mbtnOk");
  mbtnYes = DialogButton(mpnlMain, QStringLiteral("Yes"), mrYes, "mbtnYes");
  mbtnNo = DialogButton(mpnlMain, QStringLiteral("No"), mrNo, "mbtnNo");

  mpnlAdvance = new TMyPanel(this);
  mpnlAdvance->setObjectName(QStringLiteral("mpnlAdvance"));
  memAdvance = new QPlainTextEdit(mpnlAdvance);
  memAdvance->setReadOnly(true);
  mpnlAdvance->hide();
}

const QList<QImage>& TfrmMyMsgDialog::imlPics() {
  // Built once on the first call; the order matches the enum values 0 to 3, which Prepare uses as
  // indices.
  static const QList<QImage> pics{Ball(RGBColor(0xE0, 0x20, 0x20), QStringLiteral("x")),
                                  Ball(RGBColor(0xF0, 0xD0, 0x00), QStringLiteral("!")),
                                  Ball(RGBColor(0x20, 0x50, 0xE0), QStringLiteral("i")),
                                  Ball(RGBColor(0x20, 0xA0, 0x30), QStringLiteral("?"))};
  return pics;
}

QString TfrmMyMsgDialog::HeadText(TMyMsgType type) {
  switch (type) {
    case mmError: return QStringLiteral("Error");
    case mmWarning: return QStringLiteral("Warning");
    case mmInfo: return QStringLiteral("Info");
    case mmConfirm: return QStringLiteral("Confirm");
  }
  return QStringLiteral("Info");
}

void TfrmMyMsgDialog::Prepare(const QString& text, TMyMsgType type, bool yesNo) {
  // Picture (drawn transparently: its magenta is left out) and head.
  const int index = std::clamp(static_cast<int>(type), 0, 3);
  QImage pic = imlPics().at(index).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < pic.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(pic.scanLine(y));
    for (int x = 0; x < pic.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == 0x00FF00FFu) line[x] = 0;
  }
  imgPic->setPixmap(QPixmap::fromImage(pic));
  mlblHead->setText(HeadText(static_cast<TMyMsgType>(index)));
  mlblHead->adjustSize();

  mbtnOk->setVisible(!yesNo);
  mbtnYes->setVisible(yesNo);
  mbtnNo->setVisible(yesNo);
  (yesNo ? mbtnYes : mbtnOk)->setFocus(Qt::OtherFocusReason);

  // The text label sizes itself to the text: the widest line, and one line
  // height per line.
  const QStringList lines = MessageLines(text);
  lblInfo->setText(lines.join(QLatin1Char('\n')));
  const QFontMetrics fm(lblInfo->font());
  int textW = 0;
  for (const QString& l : lines) textW = std::max(textW, fm.horizontalAdvance(l));
  // The first line takes the full font height and each further line adds one line spacing. With
  // height 15 and spacing 16, three lines give 15 + 2 * 16 = 47.
  const int textH = fm.height() + (static_cast<int>(lines.size()) - 1) * fm.lineSpacing();
  lblInfo->resize(textW, textH);
  mpnlAdvance->hide();

  // Room for Yes and No side by side: 75 + 75 + 2 * 10 + 10 = 180.
  const int minWidth = mbtnYes->width() + mbtnNo->width() + 2 * imgPic->x() + 10;
  const int w = std::max(lblInfo->x() + imgPic->x() + lblInfo->width(), minWidth);
  const int h = std::max(imgPic->height(), lblInfo->height());
  // The head, three picture margins, the taller of picture and text, and a button row. A one-line
  // text with h = 32 gives 25 + 30 + 32 + 25 = 112.
  const int height = mpnlHead->height() + 3 * imgPic->y() + h + mbtnOk->height();
  setFixedSize(w, height);
  mpnlHead->setGeometry(0, 0, w, mpnlHead->height());
  mpnlMain->setGeometry(0, mpnlHead->height(), w, height - mpnlHead->height());
  const int top = h + 2 * imgPic->y();
  mbtnOk->move(w / 2 - mbtnOk->width() / 2, top);
  // Yes and No sit 5 pixels either side of the centre; OK is centred.
  mbtnYes->move(w / 2 - mbtnYes->width() - 5, top);
  mbtnNo->move(w / 2 + 5, top);

  // Without a primary screen the window keeps its position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect g = screen->geometry();
    move(g.width() / 2 - w / 2, g.height() / 2 - height / 2);
  }
}

void TfrmMyMsgDialog::reject() { done(mrCancel); }

void TfrmMyMsgDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();  // only the buttons close the message
    return;
  }
  QDialog::keyPressEvent(event);
}

// These two show OK only and discard the answer.
void MyMsgError(const QString& text) { RunMyMsg(text, mmError, false); }

void MyMsgInfo(const QString& text) { RunMyMsg(text, mmInfo, false); }

int MyMsgConfirm(const QString& text) { return RunMyMsg(text, mmConfirm, true); }

int MyMsgShow(const QString& text, TMyMsgType type) { return RunMyMsg(text, type, true); }

void SetMyMsgHandler(MyMsgHandler handler) { msgHandler() = std::move(handler); }
