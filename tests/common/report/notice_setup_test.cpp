/*
 * Opens the four notice forms, fills them from a school row and checks the result twice: as
 * controls after open_notice, and as printed pages after run. The split forms carry a second set
 * of labels and a second seal picture, so many checks branch on is_split_notice. Message boxes go
 * through the dialog script, which must be active before a form is opened; its record shows which
 * problems the user was told about. The seal tests use files in a temporary directory, while the
 * printing test uses one hand-built row.
 */
#include "report/forms/notice_setup.h"
#include "dialogs/message_box.h"
#include "report/window/output.h"
#include "slips/notices.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QTemporaryDir>

using namespace kiv;
using namespace kiv::report;
using namespace kiv::report::forms;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The padded school name checks trimming. With the default argument mast_pic5 is empty, which
// means no seal.
QVariantMap school(const QString& seal = {}) {
    return {{"SchName", u(" 郵政國小 ")}, {"Annual", u("113")}, {"Term", u("一")},
            {"Presidet", u("王大明")},    {"mast1", u("校長")}, {"mast_pic5", seal}};
}

// Ties the dialog script to a scope, so it also ends when a failed ASSERT leaves the test early.
struct Script {
    Script() { dialogs::script::begin(); }
    ~Script() { dialogs::script::end(); }
};

const QStringList kForms{kFailureNotice, kFailureNoticeSplit, kTransferNotice, kTransferNoticeSplit};

// One notice row as the builders write it, every column named.
QVariantMap notice_row() {
    QVariantMap row{{"Stdname", u("林小美")},
                    {"stdaddr", u("六(畢業班) 年 3(孝) 班 21號")},
                    {"stdtel", u("2024/09/01")},
                    {"Grade_name2", u("轉帳類別： 存簿")},
                    {"StotalName1", u(" 轉帳帳號： 004*5*-2/7*5*3*-1")},
                    {"StotalName2", QVariant()},
                    {"TotalName", u("壹仟伍佰")},
                    {"Memo1", u("另收手續費 12 元\r請於五日內至郵局繳款")},
                    {"Totalamt", 1500},
                    {"Stotalamt1", 1500},
                    {"Stotalamt2", 0}};
    // Sixteen of the 28 places are filled, one more than the 15 of the unsplit forms, so place 16
    // tells the two kinds apart. The rest have an empty name and a Null amount.
    for (int i = 1; i <= 28; ++i) {
        row.insert(QStringLiteral("itemname%1").arg(i), i <= 16 ? QStringLiteral("item%1").arg(i) : QString());
        // Amounts are 1500, 0 and then 10, which covers the thousands separator and a zero that
        // must still print.
        row.insert(QStringLiteral("itemamt%1").arg(i), i <= 16 ? QVariant(i == 1 ? 1500 : i == 2 ? 0 : 10) : QVariant());
    }
    return row;
}

// What a control printed on the page ("" when it printed nothing).
QString printed(const Page& p, const char* name) {
    // Absent and blank items both come back as empty text; a test that needs the item itself asks
    // the page directly.
    const Item* i = p.find(QLatin1String(name));
    return i ? i->text() : QString();
}

}  // namespace

TEST(NoticeSetup, FillsTheCaptionsOfEveryForm) {
    Script s;
    for (const QString& name : kForms) {
        SCOPED_TRACE(name.toStdString());
        auto r = open_notice(name, {school(), true, u(" 第一聯 "), u("第二聯")});
        ASSERT_TRUE(r) << r.outcome().description.toStdString();
        EXPECT_EQ(r->layout().caption, QStringLiteral("Morvane"));
        const bool split = is_split_notice(name);
        for (const char* n : split ? std::vector<const char*>{"Label3", "Label27"} : std::vector<const char*>{"Label3"})
            EXPECT_EQ(r->find(n)->caption, u("郵政國小"));
        EXPECT_EQ(r->find("Label13")->caption, u("113"));
        EXPECT_EQ(r->find("Label15")->caption, u("一"));
        EXPECT_EQ(r->find("Label12")->caption, u("王大明"));
        EXPECT_EQ(r->find("Label35")->caption, u("校長"));
        // Without a seal path the picture is hidden, and the empty script record at the end shows
        // that this raises no message.
        EXPECT_FALSE(r->find("Image9")->visible);
        if (split) {
            EXPECT_EQ(r->find("Label32")->caption, u("第一聯"));
            EXPECT_EQ(r->find("Label33")->caption, u("第二聯"));
            EXPECT_EQ(r->find("Label25")->caption, u("王大明"));
            EXPECT_FALSE(r->find("Image1")->visible);
        }
    }
    EXPECT_TRUE(dialogs::script::shown().isEmpty());
}

TEST(NoticeSetup, UntickedSignatoryAndTheSeal) {
    Script s;
    QTemporaryDir dir;
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString seal = dir.filePath(QStringLiteral("seal.png"));
    img.save(seal);
    dir.path();

    // The blanks around the path must be trimmed for the seal to load. The false flag hides the
    // signatory labels but leaves the seal visible.
    auto r = open_notice(kFailureNoticeSplit, {school(QStringLiteral("  ") + seal + QStringLiteral(" ")), false, {}, {}});
    ASSERT_TRUE(r);
    for (const char* n : {"Label12", "Label35", "Label24", "Label25"}) EXPECT_FALSE(r->find(n)->visible) << n;
    for (const char* n : {"Image9", "Image1"}) {
        EXPECT_TRUE(r->find(n)->visible) << n;
        EXPECT_FALSE(r->find(n)->picture.isNull()) << n;
    }
    EXPECT_EQ(r->find("Label32")->caption, QString());

    // A missing seal file is told once and the notices print without it.
    const QString gone = dir.filePath(QStringLiteral("gone.png"));
    r = open_notice(kTransferNotice, {school(gone), true, {}, {}, window_notify(nullptr)});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->find("Image9")->visible);
    // Comparing the whole list proves there was one message and that the seal opened earlier
    // caused none.
    EXPECT_EQ(dialogs::script::texts(), QStringList{u("找不到小官章檔案路徑") + gone});

    // A file that holds no picture: no seal, no message, still printed.
    const QString junk = dir.filePath(QStringLiteral("junk.png"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    r = open_notice(kFailureNotice, {school(junk), true, {}, {}, window_notify(nullptr)});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->find("Image9")->visible);
    // The script has been recording since the test began, so a count of 1 is still the
    // missing-file message: the unreadable picture added nothing.
    EXPECT_EQ(dialogs::script::shown().size(), 1);
}

// The forms print what the builders wrote: 15 or 28 places, "#,##0" amounts,
// an empty amount blank and 0 as "0", the remark on several lines.
TEST(NoticeForms, PrintTheRowsAsWritten) {
    Script s;
    for (const QString& name : kForms) {
        SCOPED_TRACE(name.toStdString());
        auto r = open_notice(name, {school(), true, u("一"), u("二")});
        ASSERT_TRUE(r);
        // Three rows at two to a page fill one page and start a second, hence the 2 expected
        // below.
        const Document d = r->run({notice_row(), notice_row(), notice_row()});
        ASSERT_FALSE(d.pages.isEmpty());
        // Two notices share an A4 page.
        EXPECT_EQ(d.pages.size(), 2);
        const Page& p = d.pages[0];
        EXPECT_EQ(printed(p, "itemamt1"), u("1,500"));
        EXPECT_EQ(printed(p, "itemamt2"), u("0"));
        EXPECT_EQ(printed(p, "Text4"), u("壹仟伍佰"));
        ASSERT_TRUE(p.find("Text19"));
        // The carriage return in Memo1 breaks the remark into two lines.
        EXPECT_EQ(p.find("Text19")->lines.size(), 2);
        EXPECT_EQ(printed(p, "Text94"), QString());
        const bool split = is_split_notice(name);
        EXPECT_EQ(printed(p, "itemname16").isEmpty(), !split);
        if (split) {
            EXPECT_EQ(printed(p, "Text42"), u("1,500"));
            EXPECT_EQ(printed(p, "Text55"), u("0"));
            // Place 17 has a Null amount and prints blank, in contrast to the 0 of place 2.
            EXPECT_EQ(printed(p, "itemamt17"), QString());
            ASSERT_TRUE(p.find("Text3"));
            EXPECT_EQ(p.find("Text3")->lines.size(), 2);
        } else {
            EXPECT_EQ(printed(p, "itemname15"), u("item15"));
            EXPECT_EQ(printed(p, "Text42"), u("1,500"));
        }
        // Each label the setup names for a form must exist in that form's layout, so renaming one
        // in a layout fails here.
        for (const QString& label : notice_setup_labels(name)) EXPECT_TRUE(r->find(label)) << label.toStdString();
    }
}
