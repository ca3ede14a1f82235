#pragma once
// The ALE setup window: its own model of the operator's ALE setup, kept in
// settings_ale.ini and carried into the modem as ALE command lines.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The event through which ALE command lines leave the window.
using TAleTermOut = std::function<void(const QByteArray& line)>;

class TfrmSharedSetupAle : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSharedSetupAle(QWidget* parent = nullptr);

  void LoadSetup(const QString& fileName, const QString& myCall);
  void SaveSetup(const QString& fileName);
  void SetTitleHtml(const QString& html);
  int ShowModal();

  TAleTermOut OnAleTermOut;
  quint16 worAleSetupId = 0;
  bool bolAleSap = false;
  QPushButton* mbtnAleOn = nullptr;
  QLabel* htmLblPrgName = nullptr;
};
