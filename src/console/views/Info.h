#pragma once
// The splash window shown at start.

#include <QWidget>

class TfrmInfo : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmInfo(QWidget* parent = nullptr);
};
