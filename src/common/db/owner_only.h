#pragma once
// Files of personal data (databases and their temporary copies, PDFs, settings
// with passwords) are owner-only from their first byte: while an OwnerOnlyFiles
// lives, every file the process creates gets no rights for group and others.

#include <sys/stat.h>

namespace kiv::db {

class OwnerOnlyFiles {
public:
    OwnerOnlyFiles() : previous_(::umask(077)) {}
    ~OwnerOnlyFiles() { ::umask(previous_); }
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

private:
    mode_t previous_;
};

}  // namespace kiv::db
