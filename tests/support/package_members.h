#pragma once
// The members of a written workbook package, for comparing two files of the same cells:
// every member but docProps/core.xml, which holds the time the file was made.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

#include <map>
#include <string>

namespace kiv::test {

// By name; empty when the file is no package.
inline std::map<std::string, QByteArray> package_members(const QString& path) {
    std::map<std::string, QByteArray> m;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z) return m;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0 || std::string(st.name) == "docProps/core.xml") continue;
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f || zip_fread(f, bytes.data(), st.size) != zip_int64_t(st.size)) bytes = "unreadable";
        if (f) zip_fclose(f);
        m[st.name] = bytes;
    }
    zip_discard(z);
    return m;
}

}  // namespace kiv::test
