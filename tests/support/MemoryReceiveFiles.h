#pragma once
// Received files kept in memory instead of on disk: the folders files may
// be created in, the stored files, every path created, and a switch that
// makes the next writes fail.  Nothing touches the file system.

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "console/peer/ReceiveFiles.h"
#include "foundation/MyCrc.h"

struct MemoryReceiveFiles final : peer::IReceiveFiles {
  QSet<QString> folders;            // folders that exist
  QMap<QString, QByteArray> files;  // path -> content
  QStringList created;              // every path created, in order
  QString open;                     // path of the file being written; "" none
  QString failWrites;               // when set, Append fails with this reason
  int syncs = 0;                    // appends and closes that asked for the disk

  static QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
  }

  QString Create(const QString& path) override {
    open.clear();
    if (!folders.contains(FolderOf(path))) return QStringLiteral("No such file or directory");
    files[path].clear();
    created << path;
    open = path;
    return {};
  }
  QString Append(const QByteArray& bytes, bool sync) override {
    if (open.isEmpty()) return QStringLiteral("file not open");
    if (!failWrites.isEmpty()) return failWrites;
    files[open] += bytes;
    if (sync) ++syncs;
    return {};
  }
  QString Close(bool sync) override {
    if (sync && !open.isEmpty()) ++syncs;
    open.clear();
    return {};
  }
  bool IsOpen() const override { return !open.isEmpty(); }
  std::uint16_t Crc(const QString& path) override {
    const auto it = files.constFind(path);
    if (it == files.constEnd()) return 0xFFFF;
    std::uint16_t crc = 0xFFFF;
    for (const char c : it.value()) Crc16Update(static_cast<std::uint8_t>(c), crc);
    return static_cast<std::uint16_t>(~crc);
  }
  bool Exists(const QString& path) const override { return files.contains(path); }
};
