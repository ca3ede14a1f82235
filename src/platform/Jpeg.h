#pragma once
// JPEG pictures decoded with libjpeg into a QImage.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {
// The picture, or a null image when the data is no JPEG picture libjpeg can
// read; `error` then names the reason.
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);
}  // namespace platform
