// When a photo was taken, read from the EXIF data of a JPEG file or from a
// TIFF file by a small parser of our own.
#pragma once

#include <cstdint>
#include <string>

namespace renamer {

// Capture time of the file at path in seconds since the epoch (local time
// as the camera wrote it), 0 when there is none or the file cannot be read;
// times before 1970 come out negative. Results, 0 included, are cached per
// exact path for the life of the process. Any thread.
int64_t photo_date(const std::string& path);

// The same without the cache: reads at most the first 256 KiB of the file
// (a symbolic link is not followed). Never fails loudly. Any thread.
int64_t photo_date_uncached(const std::string& path);

}  // namespace renamer
