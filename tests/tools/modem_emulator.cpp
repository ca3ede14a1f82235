// The test modem as a program of its own, for trying the console by hand
// and for measuring it: listens on a loopback TCP port (or a pseudo-terminal
// with --pty) and prints where.  --busy keeps a new status pending, so that
// the console polls fast; --busy-monitor keeps monitor lines coming instead.
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include "support/ModemEmulator.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const bool pty = args.contains(QStringLiteral("--pty"));
  const bool busy = args.contains(QStringLiteral("--busy"));
  const bool busyMonitor = args.contains(QStringLiteral("--busy-monitor"));
  ModemEmulator emu(pty ? ModemEmulator::Transport::Pty : ModemEmulator::Transport::Tcp);
  if (!emu.Start()) {
    QTextStream(stderr) << "modem emulator: cannot listen\n";
    return 1;
  }
  QTextStream out(stdout);
  if (pty) out << "device " << emu.DevicePath() << Qt::endl;
  else out << "port " << emu.Port() << Qt::endl;
  QTimer feed;
  if (busy) {
    QObject::connect(&feed, &QTimer::timeout, [&] { emu.Host().SetStatus(QByteArray("\x01\x02\x03\x00", 4)); });
    feed.start(20);
  } else if (busyMonitor) {
    QObject::connect(&feed, &QTimer::timeout, [&] { emu.Host().QueueMonitor(4, "monitor line"); });
    feed.start(50);
  }
  return QCoreApplication::exec();
}
