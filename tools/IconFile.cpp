/*
 * Writes Windows icon and cursor files. BmpPayload turns each image into a 32-bit bitmap with its
 * header and its transparency mask. FileBytes puts a 6-byte header and one 16-byte directory entry
 * per image in front of the payloads, which follow in the same order. Icon and cursor files differ
 * only in the type word and in two directory fields, which hold planes and bit depth for icons and
 * the scaled hotspot for cursors. Every number is written little-endian.
 */
#include "IconFile.h"

#include <stdexcept>

namespace fennaway::tools {

namespace {

// Little-endian only; bytes above `size` are dropped.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// BITMAPINFOHEADER, BGRA rows bottom-up, then the 1-bit AND mask (1 = transparent).
std::vector<std::uint8_t> BmpPayload(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    // Mask rows are padded to a multiple of four bytes: widths 32 and 20 give 4, width 33 gives 8.
    const int maskStride = ((w + 31) / 32) * 4;
    // For 32x32 this is 4096 colour bytes plus 128 mask bytes, so biSizeImage is 4224 and the
    // whole payload, with its 40-byte header, is 4264.
    const auto xorSize = static_cast<std::uint32_t>(w * h * 4);
    const auto andSize = static_cast<std::uint32_t>(maskStride * h);

    std::vector<std::uint8_t> out;
    Put(out, 40, 4);                                // biSize
    Put(out, static_cast<std::uint32_t>(w), 4);     // biWidth
    Put(out, static_cast<std::uint32_t>(2 * h), 4); // biHeight: image and mask
    Put(out, 1, 2);                                 // biPlanes
    Put(out, 32, 2);                                // biBitCount
    Put(out, 0, 4);                                 // BI_RGB
    Put(out, xorSize + andSize, 4);                 // biSizeImage
    // Resolution and colour-count fields are left zero.
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);

    // Rows go bottom-up. Straight ARGB32 is used, not premultiplied, so the colour channels are
    // written without being scaled by alpha.
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            out.push_back(static_cast<std::uint8_t>(qBlue(p)));
            out.push_back(static_cast<std::uint8_t>(qGreen(p)));
            out.push_back(static_cast<std::uint8_t>(qRed(p)));
            out.push_back(static_cast<std::uint8_t>(qAlpha(p)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::vector<std::uint8_t> row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < w; ++x) {
            // Only fully transparent pixels are masked. Bit 7 of each byte is the leftmost pixel,
            // so x = 9 sets 0x40 in byte 1.
            if (qAlpha(line[x]) == 0) {
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> FileBytes(const std::vector<QImage>& images, bool cursor,
                                    QPoint hotspot) {
    if (images.empty())
        throw std::invalid_argument("an icon file holds at least one image");
    std::vector<std::vector<std::uint8_t>> payloads;
    for (const QImage& image : images) {
        // Null images and sides over 256 are rejected, because each side is stored in one byte of
        // the directory entry.
        if (image.width() > 256 || image.height() > 256 || image.isNull())
            throw std::invalid_argument("icon images are 1x1 to 256x256");
        payloads.push_back(BmpPayload(image));
    }
    std::vector<std::uint8_t> out;
    Put(out, 0, 2);                                                   // reserved
    Put(out, cursor ? 2 : 1, 2);                                      // 1 icon, 2 cursor
    Put(out, static_cast<std::uint32_t>(images.size()), 2);           // images
    // With two images the first payload starts at 6 + 32 = 38, and the second at 38 plus the first
    // payload's size.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size()); // after the directory
    for (std::size_t i = 0; i < images.size(); ++i) {
        const QImage& image = images[i];
        Put(out, static_cast<std::uint32_t>(image.width() & 0xFF), 1); // 0 means 256
        Put(out, static_cast<std::uint32_t>(image.height() & 0xFF), 1);
        Put(out, 0, 1); // no palette
        Put(out, 0, 1);
        if (cursor) {
            // Integer ratio to the first image's width: for 32 and 64 the scale is 2, so a hotspot
            // (x, y) becomes (2x, 2y). Ratios that are not whole numbers are truncated.
            const int scale = image.width() / images.front().width();
            Put(out, static_cast<std::uint32_t>(hotspot.x() * scale), 2);
            Put(out, static_cast<std::uint32_t>(hotspot.y() * scale), 2);
        } else {
            Put(out, 1, 2);  // planes
            Put(out, 32, 2); // bits per pixel
        }
        Put(out, static_cast<std::uint32_t>(payloads[i].size()), 4);
        Put(out, offset, 4);
        offset += static_cast<std::uint32_t>(payloads[i].size());
    }
    for (const std::vector<std::uint8_t>& payload : payloads)
        out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

} // namespace

std::vector<std::uint8_t> IconFileBytes(const std::vector<QImage>& images) {
    return FileBytes(images, false, {});
}

std::vector<std::uint8_t> CursorFileBytes(const std::vector<QImage>& images, QPoint hotspot) {
    return FileBytes(images, true, hotspot);
}

} // namespace fennaway::tools
