#pragma once
// A label that can drag its window (the titles of the borderless windows).

#include <QLabel>

#include "foundation/controls/WindowDrag.h"

class TMyLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TMyLabel(QWidget* parent = nullptr);
  TMyLabel(const QString& text, QWidget* parent);

  bool Move() const { return FbolMove; }
  void SetMove(bool move);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool FbolMove = false;
  TWindowDrag drag_;
};
