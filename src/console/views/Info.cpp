/*
 * Builds the splash window: a white rounded panel holding a picture decoded from embedded JPEG
 * bytes, the product name drawn by TReflectionLabel with a fading mirror image, a version label
 * and a dark notice strip. The constructor starts two timers. Timer2 raises the opacity toward 225
 * every 50 ms and keeps the window on top. Timer1 closes the window after 5000 ms, stops both
 * timers and sets full opacity. The version text and the notice are filled in, and the window is
 * placed at its anchor, on each show the program asks for, and clicks on the window or any child
 * reach InfoClick.
 */
#include "console/views/Info.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QPainter>
#include <QShowEvent>
#include <QTextDocument>

#include "console/common/ProgramName.h"
#include "console/views/InfoPicture.h"
#include "foundation/controls/ProgramLooks.h"
#include "foundation/controls/WindowTools.h"
#include "platform/Jpeg.h"

// ---- reflection label ----

TReflectionLabel::TReflectionLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void TReflectionLabel::SetHtml(const QString& html) {
  html_ = html;
  update();
}

void TReflectionLabel::paintEvent(QPaintEvent*) {
  QTextDocument doc;
  doc.setDocumentMargin(0);
  doc.setHtml(html_);
  doc.setTextWidth(width());
  // The image is only as tall as the laid-out text, clipped to the widget's height, and with no
  // text or no height nothing is drawn.
  const int textH = qMin(height(), static_cast<int>(doc.size().height()));
  if (textH <= 0) return;
  // The text drawn once into an image; the reflection is that image's
  // lower part mirrored below the axis, fading out.
  QImage text(width(), textH, QImage::Format_ARGB32_Premultiplied);
  text.fill(Qt::transparent);
  {
    QPainter tp(&text);
    doc.drawContents(&tp);
  }
  QPainter p(this);
  p.drawImage(0, 0, text);
  const int size = qMin(ReflectionSize, textH);
  if (size <= 0) return;
  // Example: with textH 40 and ReflectionSize 20, rows 20 to 39 are taken and flipped, so the
  // text's foot becomes the mirror's top row.
  QImage mirror = text.copy(0, textH - size, width(), size).mirrored(false, true);
  {
    QPainter mp(&mirror);
    // DestinationIn keeps the mirror's pixels scaled by the gradient's alpha: 110 of 255 at the
    // top row, falling to 0 at the bottom.
    mp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    QLinearGradient fade(0, 0, 0, size);
    fade.setColorAt(0, QColor(0, 0, 0, 110));
    fade.setColorAt(1, QColor(0, 0, 0, 0));
    mp.fillRect(mirror.rect(), fade);
  }
  // With the defaults, axis -10 and size 20, the mirror starts at textH + (-10) + 10 = textH,
  // right under the text's foot.
  p.drawImage(0, textH + ReflectionAxis + size / 2, mirror);
}

// ---- splash window ----

TfrmInfo::TfrmInfo(QWidget* parent, TTimerSource timers)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
  setObjectName(QStringLiteral("frmInfo"));
  setFixedSize(320, 280);
  setCursor(Qt::PointingHandCursor);

  MyPanel2 = new TMyPanel(this);
  MyPanel2->setGeometry(0, 0, 320, 280);
  MyPanel2->SetColor(clWhite);
  MyPanel2->SetRoundRect(true);
  MyPanel2->SetPaintBorder({bpTop, bpBottom, bpLeft, bpRight});

  imgQOV = new QLabel(MyPanel2);
  imgQOV->setGeometry(1, 1, 318, 278);
  imgQOV->setScaledContents(true);
  QString jpegError;
  const QImage picture = platform::DecodeJpeg(
      QByteArray::fromRawData(reinterpret_cast<const char*>(kInfoPictureJpeg), static_cast<qsizetype>(kInfoPictureJpegSize)),
      &jpegError);
  // When decoding fails, the label gets no pixmap and the window shows without a picture.
  if (!picture.isNull()) imgQOV->setPixmap(QPixmap::fromImage(picture));
  imgQOV->show();

  AdvReflectionLabel1 = new TReflectionLabel(MyPanel2);
  AdvReflectionLabel1->setGeometry(10, 10, 299, 48);
  AdvReflectionLabel1->SetHtml(
      QStringLiteral("<P align=\"center\"><FONT face=\"Arial\" style=\"font-size:16pt\"><I>"
                     "<B><FONT color=\"#FF0000\">QOV</FONT></B>"
                     "<FONT color=\"#000000\">%1 </FONT></I></FONT></P>")
          .arg(GetPrgName().toHtmlEscaped()));

  hlblVerInf = new QLabel(MyPanel2);
  hlblVerInf->setGeometry(8, 56, 303, 105);
  hlblVerInf->setTextFormat(Qt::RichText);
  hlblVerInf->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  hlblVerInf->setAttribute(Qt::WA_TranslucentBackground);

  mpnlInfo = new TMyPanel(MyPanel2);
  // The strip sits on the panel's bottom edge inside its 1-pixel border: 280 - 1 - 15 = 264.
  mpnlInfo->setGeometry(1, 280 - 1 - 15, 318, 15);
  StyleBar(mpnlInfo, 4210752, clBlack);
  lblNotice = new QLabel(mpnlInfo);
  lblNotice->setGeometry(0, 0, 318, 15);
  lblNotice->setAlignment(Qt::AlignCenter);
  QFont small(QStringLiteral("Tahoma"));
  small.setPixelSize(10);
  lblNotice->setFont(small);
  lblNotice->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));

  // Every part of the window takes the click.
  for (QWidget* w : std::initializer_list<QWidget*>{MyPanel2, imgQOV, AdvReflectionLabel1, hlblVerInf, mpnlInfo,
                                                    lblNotice})
    w->installEventFilter(this);

  Timer1 = timers();
  Timer1->SetInterval(5000);
  Timer1->OnTimer = [this] { Timer1Timer(); };
  Timer2 = timers();
  Timer2->SetInterval(50);
  Timer2->OnTimer = [this] { Timer2Timer(); };
  Timer1->Start();
  Timer2->Start();
}

TfrmInfo::~TfrmInfo() = default;

QString TfrmInfo::NoticeText() { return QStringLiteral("HF data modem console"); }

void TfrmInfo::SetAlphaBlendValue(int value) {
  // The value is clamped to 0..255 and mapped to Qt's 0.0..1.0 opacity, so 225 gives about 0.88.
  intAlpha = qBound(0, value, 255);
  setWindowOpacity(intAlpha / 255.0);
}

void TfrmInfo::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shows caused by the window system return here, so the texts and the corner placement are
  // redone only for shows the program asks for.
  if (event->spontaneous()) return;
  strVerInfHtml = QStringLiteral("<P align=\"center\">\r\n<FONT  size=\"8\" face=\"Arial\">Version ") +
                  QStringLiteral(BREN_VERSION) + QStringLiteral("_RC3") + QStringLiteral("<BR>");
  // The label's size attribute is a point size; Qt's rich text reads it
  // as an HTML size step (8 would be the largest), so it is shown as one.
  QString shown = strVerInfHtml;
  // Example: size="8" becomes style="font-size:8pt".
  shown.replace(QRegularExpression(QStringLiteral("size=\"(\\d+)\"")), QStringLiteral("style=\"font-size:\\1pt\""));
  hlblVerInf->setText(shown);
  lblNotice->setText(NoticeText());
  AlignFormToCorner(Anchor ? Anchor() : nullptr, this);
}

void TfrmInfo::Timer1Timer() {
  // Stopping Timer1 marks the start display as over for InfoClick, and with Timer2 stopped a later
  // show starts fully opaque, with no fade.
  close();
  Timer1->Stop();
  Timer2->Stop();
  SetAlphaBlendValue(255);
}

void TfrmInfo::Timer2Timer() {
  // From 0 in steps of 25, the opacity reaches 225 after nine ticks, about 450 ms, and stays there
  // until Timer1 fires.
  if (intAlpha < 225) SetAlphaBlendValue(intAlpha + 25);
  if (isVisible()) raise();
}

void TfrmInfo::InfoClick() {
  // While Timer1 runs, clicks are ignored, so the start display cannot be cut short.
  if (!Timer1->IsActive()) close();
}

bool TfrmInfo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) InfoClick();
  // The base result is returned, so the press is not consumed and the child still handles it.
  return QWidget::eventFilter(watched, event);
}

void TfrmInfo::mousePressEvent(QMouseEvent* event) {
  // This covers presses on the window itself, outside the filtered children.
  QWidget::mousePressEvent(event);
  InfoClick();
}
