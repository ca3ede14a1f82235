#pragma once
// The splash window's picture as JPEG bytes.

#include <cstddef>

extern const unsigned char kInfoPictureJpeg[];
extern const std::size_t kInfoPictureJpegSize;
