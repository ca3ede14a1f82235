/*
 * Handles the mouse for a label that can drag its window: while SetMove(true) is on, a left-button
 * press, the moves with the left button held and the release go to drag_ with global screen
 * positions, and QLabel handles every other event. Moves and releases check drag_.Active(), not
 * the flag.
 */
#include "foundation/controls/MyLabel.h"

#include <QMouseEvent>

TMyLabel::TMyLabel(QWidget* parent) : QLabel(parent) {}

TMyLabel::TMyLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TMyLabel::SetMove(bool move) {
  if (move == FbolMove) return;
  FbolMove = move;
  update();
}

void TMyLabel::mousePressEvent(QMouseEvent* event) {
  if (FbolMove && event->button() == Qt::LeftButton) {
    drag_.Begin(this, event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void TMyLabel::mouseMoveEvent(QMouseEvent* event) {
  if (drag_.Active() && (event->buttons() & Qt::LeftButton)) {
    drag_.Follow(this, event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QLabel::mouseMoveEvent(event);
}

void TMyLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_.Active() && event->button() == Qt::LeftButton) {
    drag_.End();
    event->accept();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}
