/*
 * Takes write permission off a folder. When running as root, it also clears the capabilities that
 * override file permissions from the thread's effective set. The destructor gives owner write back
 * and restores the saved effective sets.
 */
#include "support/ReadOnlyDir.h"

#include <QFile>
#include <QFileInfo>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool GetCaps(__user_cap_data_struct data[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct data[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

// Gives the mask of a capability within its 32-bit word. The three capabilities dropped here are
// all below 32, so only word 0 changes.
constexpr unsigned int Bit(int cap) { return 1u << (cap % 32); }

}  // namespace

ScopedReadOnlyDir::ScopedReadOnlyDir(const QString& dir) : dir_(dir) {
  __user_cap_data_struct caps[2] = {};
  if (geteuid() == 0 && GetCaps(caps)) {
    savedEffective_[0] = caps[0].effective;
    savedEffective_[1] = caps[1].effective;
    caps[0].effective &= ~(Bit(CAP_DAC_OVERRIDE) | Bit(CAP_DAC_READ_SEARCH) | Bit(CAP_FOWNER));
    capsDropped_ = SetCaps(caps);
  }
  QFile::setPermissions(dir_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  // The folder counts as read-only only when a file really cannot be made.
  QFile probe(dir_ + QStringLiteral("/.probe"));
  active_ = !probe.open(QIODevice::WriteOnly);
  if (!active_) probe.remove();
}

ScopedReadOnlyDir::~ScopedReadOnlyDir() {
  // This leaves the folder owner read, write and execute only, whatever its permissions were
  // before.
  QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (capsDropped_) {
    __user_cap_data_struct caps[2] = {};
    if (GetCaps(caps)) {
      caps[0].effective = savedEffective_[0];
      caps[1].effective = savedEffective_[1];
      SetCaps(caps);
    }
  }
}
