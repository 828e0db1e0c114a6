#include "picture_file.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace kiv::p1100 {

PictureLoad load_picture(const QString& path) {
    const QFileInfo info(path);
    if (!info.dir().exists()) return {76, QStringLiteral("找不到路徑")};
    if (!info.isFile()) return {53, QStringLiteral("找不到檔案")};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return {481, QStringLiteral("無效的圖片")};
    return {};
}

}  // namespace kiv::p1100
