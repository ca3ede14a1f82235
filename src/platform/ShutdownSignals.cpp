/*
 * Turns the termination signals SIGTERM, SIGINT and SIGHUP into a Qt signal by the self-pipe
 * method. The process handler writes the signal number as one byte into a socket pair whose write
 * end is non-blocking. A QSocketNotifier on the read end wakes the event loop, and onReadable
 * drains it and emits shutdownRequested. The session manager's commitDataRequest emits the same
 * signal. The pair is global, so only one installed instance can exist; the destructor restores
 * the default handlers and closes the pair.
 */
#include "platform/ShutdownSignals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {
// Global because the handler cannot reach an object; -1 means no instance is installed.
int g_pipe[2] = {-1, -1};

void onSignal(int sig) {
  const char c = static_cast<char>(sig);
  if (g_pipe[1] >= 0) {
    // Only a write happens in the handler; when the buffer is full the byte is dropped and the
    // result is ignored.
    [[maybe_unused]] auto n = ::write(g_pipe[1], &c, 1);
  }
}
}  // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {}

ShutdownSignals::~ShutdownSignals() {
  if (!installed_) return;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

bool ShutdownSignals::Install() {
  // A second install, or a second instance while the global pair is open, is refused.
  if (installed_ || g_pipe[0] >= 0) return false;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return false;
  ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ShutdownSignals::onReadable);
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  // SA_RESTART makes system calls interrupted by these signals restart.
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { Q_EMIT shutdownRequested(); });
  }
  installed_ = true;
  return true;
}

void ShutdownSignals::onReadable() {
  char buf[16];
  // Up to 16 queued bytes are read at once, so signals arriving together can produce a single
  // emission.
  [[maybe_unused]] auto n = ::read(g_pipe[0], buf, sizeof buf);
  Q_EMIT shutdownRequested();
}

}  // namespace platform
