#include "picture_file.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace kiv::p1100 {

PictureLoad load_picture(const QString& path) {
    const QFileInfo info(path);
    if (!info.dir().exists()) return {app::kPathNotFound, QStringLiteral("找不到路徑")};
    if (!info.isFile()) return {app::kFileNotFound, QStringLiteral("找不到檔案")};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return {481, QStringLiteral("無效的圖片")};
    // A picture the reports cannot draw in a seal's box: refused by its stated size
    // before anything is decoded, then by decoding it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
        return {481, QStringLiteral("圖片太大,最大 %1×%1 像素").arg(kMaxPictureSide)};
    if (reader.read().isNull()) return {481, QStringLiteral("無效的圖片")};
    return {};
}

}  // namespace kiv::p1100
