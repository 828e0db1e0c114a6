#pragma once
// What a window shows when a fault of the database file ends one of its runs:
// one box, naming the fault in Chinese.

#include "dialogs/message_box.h"
#include "support/file_faults.h"

#include <gtest/gtest.h>
#include <QStringList>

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

}  // namespace kiv::test
