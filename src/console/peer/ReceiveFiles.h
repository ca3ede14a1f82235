#pragma once
// Where the receiving side of a file transfer keeps what arrives: the
// capture file being written and the files already stored.  The program's
// store is the disk; a fuzz target or a test that feeds thousands of files
// a second keeps them in memory instead.  The store holds one file open for
// writing at a time.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

namespace peer {

class IReceiveFiles {
 public:
  virtual ~IReceiveFiles() = default;
  // Creates `path` empty for writing, in place of a file of that name (an
  // open one is closed first): empty, or the reason it cannot be created.
  virtual QString Create(const QString& path) = 0;
  // Appends to the open file and hands the bytes to the system, with
  // `sync` also to the disk: empty, or the reason that failed.
  virtual QString Append(const QByteArray& bytes, bool sync) = 0;
  // Closes the open file, with `sync` after handing it to the disk: empty,
  // or the reason the disk refused it (the file is closed either way).
  virtual QString Close(bool sync) = 0;
  virtual bool IsOpen() const = 0;
  // CRC-16/X.25 of a stored file; 0xFFFF when it cannot be opened.  Raises
  // EInOutError when it cannot be read to its end.
  virtual std::uint16_t Crc(const QString& path) = 0;
  virtual bool Exists(const QString& path) const = 0;
};

// The files on disk.
class TDiskReceiveFiles final : public IReceiveFiles {
 public:
  QString Create(const QString& path) override;
  QString Append(const QByteArray& bytes, bool sync) override;
  QString Close(bool sync) override;
  bool IsOpen() const override { return file_.isOpen(); }
  std::uint16_t Crc(const QString& path) override;
  bool Exists(const QString& path) const override;

 private:
  QFile file_;
};

}  // namespace peer
