#pragma once
// What a window shows when a fault of the database file ends one of its runs:
// one box, naming the fault in Chinese.

#include "dialogs/message_box.h"
#include "support/file_faults.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace kiv::test {

// The words of the box that names the fault.
inline QString fault_words(Fault f) {
    switch (f) {
        case Fault::DiskFull: return QStringLiteral("磁碟空間已滿");
        case Fault::ReadOnly: return QStringLiteral("唯讀");
        case Fault::Held: return QStringLiteral("使用中");
    }
    return {};
}

// Exactly one box was shown since the script was last cleared, and it names `f`;
// `earlier`: boxes of steps before the run that report on their own.
inline ::testing::AssertionResult one_box_names(Fault f, int earlier = 0) {
    const QStringList shown = dialogs::script::texts();
    if (shown.size() == earlier + 1 && shown.last().contains(fault_words(f))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "boxes shown: " << shown.join(QStringLiteral(" | ")).toStdString();
}

// `run` under the fault `f`: the database stays as it was and one box names the fault.
// `spare_pages`: how far the file may still grow on a full disk.
inline void expect_stopped_whole(Fault f, const std::function<void()>& run, int spare_pages = 1) {
    const QByteArray before = database_bytes();
    dialogs::script::clear_shown();
    {
        FileFault fault(f, spare_pages);
        run();
    }
    EXPECT_TRUE(one_box_names(f));
    EXPECT_EQ(database_bytes(), before);
}

// A window's save of several rows, run under each fault of the file in turn:
// `prepare` makes the unsaved changes, `press` saves them and gives the boxes shown.
struct SaveRoad {
    std::string name;
    std::function<void()> prepare;
    std::function<QStringList()> press;
    QStringList done;  // the boxes of the save that goes through
    // The rows fit the pages the file has, so a nearly full disk lets the save through.
    bool fits = true;
};

// Under a read-only or held file, and a full disk the rows do not fit, the save writes
// nothing and shows only the fault's box: `lead` and the fault's words with their number.
// `questions`: boxes a road asks before it saves, left out of what is compared.
inline void sweep_saves(const std::vector<SaveRoad>& roads, const QString& lead = {}, const QStringList& questions = {}) {
    const struct {
        Fault fault;
        QString shown;
    } faults[] = {{Fault::ReadOnly, lead + QStringLiteral("資料庫檔案唯讀,無法寫入(8)")},
                  {Fault::Held, lead + QStringLiteral("資料庫正由其他程式使用中,請稍後再試(5)")},
                  {Fault::DiskFull, lead + QStringLiteral("磁碟空間已滿,資料無法寫入(13)")}};
    for (const SaveRoad& road : roads) {
        for (const auto& f : faults) {
            SCOPED_TRACE(road.name + ", " + fault_name(f.fault));
            road.prepare();
            const QByteArray before = database_bytes();
            QStringList shown;
            {
                FileFault fault(f.fault, 0);
                shown = road.press();
            }
            for (const QString& q : questions) shown.removeAll(q);
            if (f.fault == Fault::DiskFull && road.fits) {
                EXPECT_EQ(shown, road.done);
                EXPECT_NE(database_bytes(), before);
            } else {
                EXPECT_EQ(shown, QStringList{f.shown});
                EXPECT_EQ(database_bytes(), before);
            }
        }
    }
}

}  // namespace kiv::test
