// Exiv2 reading a file and printing every Exif tag to a string.
#include <exiv2/exiv2.hpp>

#include <sstream>
#include <string>

// Opens the file with Exiv2, reads its metadata and prints every Exif tag as "key: value" lines
// ending in CRLF, returning the text's length, or 0 if Exiv2 throws; its logging is muted once, on
// the first call.
std::size_t Exiv2PrintAll(const std::string& path) {
    static const bool muted = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return true;
    }();
    (void)muted;
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(path);
        image->readMetadata();
        Exiv2::ExifData& data = image->exifData();
        std::ostringstream out;
        for (Exiv2::ExifData::const_iterator i = data.begin(); i != data.end(); ++i)
            out << i->key() << ": " << i->print(&data) << "\r\n";
        return out.str().size();
    } catch (const Exiv2::AnyError&) {
        return 0;
    }
}
