// Inside the platform: the images of a Windows .ico file.
#pragma once

#include <QImage>

#include <span>
#include <vector>

namespace platform {

struct IcoImage {
    int width = 0;
    int height = 0;
    int bitsPixel = 0; // 32, 24 or 8 and less, as the file's directory says
    QImage colour;     // Format_RGB32, or Format_ARGB32 when the image carries alpha
    QImage mask;       // Format_Mono, 1 = transparent
};

// The images in file order; empty when the data is not an icon file.
std::vector<IcoImage> ReadIcoImages(std::span<const unsigned char> file);

} // namespace platform
