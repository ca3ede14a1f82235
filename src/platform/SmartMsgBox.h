#pragma once
// Pop-up notices: small frameless windows that stay on top, take no focus
// and disappear by themselves after their display time.  The text is HTML
// of a small subset (paragraph alignment, font size, face and colour, bold,
// italic, line break) in which FONT sizes are points.  Several notices may
// stand side by side; the row is centred on the box's display centre.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;

// One notice window.
class TSmartMsg : public QWidget {
  Q_OBJECT
 public:
  TSmartMsg(const QString& html, int displayMs);
  const QString& Html() const { return strHtml; }
  int DisplayMs() const { return intDisplayMs; }
  QLabel* Label() const { return lbl; }
  static constexpr int kShadow = 4;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString strHtml;
  int intDisplayMs;
  QLabel* lbl = nullptr;
};

class TSmartMsgBox : public QObject {
  Q_OBJECT
 public:
  explicit TSmartMsgBox(QObject* parent = nullptr);
  ~TSmartMsgBox() override;

  int MinDisplayMs = 4000;
  int MaxDisplayMs = 10000;

  // Centre of the row of notices, in screen coordinates.
  void SetDisplayCenter(const QPoint& center) { ptCenter = center; }
  QPoint DisplayCenter() const { return ptCenter; }

  // Adds a notice and shows it; it hides itself after its display time.
  TSmartMsg* ShowMessage(const QString& html);
  // Hides every notice still listed.
  void HideAll();
  // The notices listed (shown and not yet expired), oldest first.
  QList<TSmartMsg*> Messages() const;

  // The display time of a notice: grows with its visible text, within
  // MinDisplayMs..MaxDisplayMs.
  int DisplayTimeFor(const QString& html) const;
  // The notice HTML in the form the Qt renderer reads: FONT sizes become
  // point sizes.
  static QString ToRichText(const QString& html);

 private:
  void Layout();
  void Remove(TSmartMsg* msg);

  QPoint ptCenter;
  QList<QPointer<TSmartMsg>> msgs;
};
