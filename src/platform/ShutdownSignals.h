#pragma once
// SIGTERM, SIGINT and SIGHUP, and the session manager's end of session, are
// the Linux form of the desktop's shutdown or logoff message.  This object
// turns each of them into one signal in the main thread.

#include <QObject>

class QSocketNotifier;

namespace platform {

class ShutdownSignals : public QObject {
  Q_OBJECT
 public:
  explicit ShutdownSignals(QObject* parent = nullptr);
  ~ShutdownSignals() override;

  // Installs the process signal handlers; only one instance may be active.
  bool Install();

 Q_SIGNALS:
  // The system or the user's session asks the program to end now.
  void shutdownRequested();

 private:
  void onReadable();
  QSocketNotifier* notifier_ = nullptr;
  bool installed_ = false;
};

}  // namespace platform
