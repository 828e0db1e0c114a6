#include "postal/write_off_run.h"

#include "support/temp_root.h"

#include <gtest/gtest.h>

using namespace kiv;

// A file that was read but holds no Big5 text is refused for its content, with no file error
// number; a file that cannot be read keeps the path-access number.
TEST(ImportLines, TellsTheFaultOfTheFileAsItWas) {
    test::TempRoot root;
    const struct {
        const char* what;
        const char* file;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"no Big5", "a/result.txt", QByteArray("12345\xff\xff\r\n", 9), QStringLiteral("錯誤:檔案內容不是 Big5 文字")},
        {"a cut character", "a/cut.txt", QByteArray("12345\xa4", 6), QStringLiteral("錯誤:檔案內容不是 Big5 文字")},
        {"a folder", "a", {}, QStringLiteral("(%1)").arg(app::kPathFileAccess)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.bytes.isEmpty()) root.write(QString::fromLatin1(c.file), c.bytes);
        app::Ending ending;
        EXPECT_FALSE(postal::import_lines(root.file(QString::fromLatin1(c.file)), &ending));
        EXPECT_TRUE(ending.failed);
        EXPECT_EQ(ending.box, app::Ending::Box::Critical);
        if (c.bytes.isEmpty()) {
            EXPECT_TRUE(ending.text.endsWith(c.text)) << ending.text.toStdString();
            EXPECT_EQ(ending.number, app::kPathFileAccess);
        } else {
            EXPECT_EQ(ending.text.toStdString(), c.text.toStdString());
            EXPECT_EQ(ending.number, 0);
        }
    }
}
