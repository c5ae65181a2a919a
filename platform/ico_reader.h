// Inside the platform: the images of a Windows .ico file.
#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace platform {

struct IcoImage {
    int width = 0;
    int height = 0;
    int bitsPixel = 0;
    QImage colour; // Format_RGB32, or Format_ARGB32 when the image carries alpha
    QImage mask;   // Format_Mono, 1 = transparent
};

// The images in file order; empty when the data is not an icon file.
std::vector<IcoImage> ReadIcoImages(const QByteArray& data);

} // namespace platform
