/*
 * Keeps received files on disk through one QFile. Create opens it truncated, Append writes and
 * flushes, and Close ends it. With `sync` set, the system's buffers for the file are also written
 * to the disk before the outcome is reported.
 */
#include "console/peer/ReceiveFiles.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "console/hostmode/HmProtocol.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace peer {

namespace {
// Hands what the system holds of an open file to the disk; the reason when
// that fails, else empty.
QString SyncToDisk(QFile& file) {
#ifdef Q_OS_UNIX
  const int fd = file.handle();
  // Failing with EINVAL (descriptor that cannot be synced) or EROFS (read-only filesystem) is not
  // reported. On non-Unix systems nothing is synced.
  if (fd >= 0 && ::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) return QString::fromLocal8Bit(std::strerror(errno));
#else
  Q_UNUSED(file);
#endif
  return {};
}
}  // namespace

QString TDiskReceiveFiles::Create(const QString& path) {
  // A file still open from an earlier transfer is closed before the new name is set.
  if (file_.isOpen()) file_.close();
  file_.setFileName(path);
  return file_.open(QIODevice::WriteOnly | QIODevice::Truncate) ? QString() : file_.errorString();
}

QString TDiskReceiveFiles::Append(const QByteArray& bytes, bool sync) {
  // A short write or a failed flush reports the QFile's error text, and then no sync is tried.
  if (file_.write(bytes) != bytes.size() || !file_.flush()) return file_.errorString();
  return sync ? SyncToDisk(file_) : QString();
}

QString TDiskReceiveFiles::Close(bool sync) {
  const QString why = sync ? SyncToDisk(file_) : QString();
  file_.close();
  return why;
}

std::uint16_t TDiskReceiveFiles::Crc(const QString& path) {
  std::uint16_t crc = 0xFFFF;
  int errorCode = 0;
  // GetFileCrc works on `crc` from the 0xFFFF start, and the value it leaves is returned.
  GetFileCrc(path, crc, errorCode);
  return crc;
}

bool TDiskReceiveFiles::Exists(const QString& path) const { return QFileInfo::exists(path); }

}  // namespace peer
