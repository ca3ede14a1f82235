#pragma once
// What the fuzz targets share: a check that stops the run where a property
// fails, and one scratch file reused for every input.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>

namespace fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// The scratch file of a target, on a memory file system where there is one;
// removed when the run ends.
class ScratchFile {
 public:
  explicit ScratchFile(const QString& stem) {
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    path_ = base + QLatin1Char('/') + stem + QLatin1Char('_') +
            QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".ini");
  }
  ~ScratchFile() { QFile::remove(path_); }
  const QString& Path() const { return path_; }

  void Write(const QByteArray& bytes) const {
    QFile f(path_);
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(f.write(bytes) == bytes.size());
  }

 private:
  QString path_;
};

}  // namespace fuzz
