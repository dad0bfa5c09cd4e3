#pragma once

#include "exif/FileAccess.h"

#include <string>

namespace fennaway {

// How the run reads an image's first bytes. Called on worker threads, several at once.
class ImageFileAccess {
public:
    virtual ~ImageFileAccess() = default;
    virtual void ReadWindow(const std::string& path, exif::FileWindow& window) = 0;
};

// The reader's own file access.
class DirectImageFileAccess final : public ImageFileAccess {
public:
    void ReadWindow(const std::string& path, exif::FileWindow& window) override {
        exif::ReadFileWindow(path, window);
    }
};

} // namespace fennaway
