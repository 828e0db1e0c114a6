#pragma once
// The window fixture of the counter notices' programs: the counter school with
// its note, items and group, a clock on a February morning, and the steps a
// clerk takes in their windows (the collection chosen, a deadline typed).

#include "app/clock.h"
#include "dialogs/message_box.h"
#include "support/counter_school.h"
#include "support/program_fixture.h"
#include "support/widgets.h"
#include "ui/refill_combo.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QStringList>

namespace kiv::test {

template <typename Window>
class NoticeWindowTest : public ProgramTest<Window> {
protected:
    void SetUp() override {
        ProgramTest<Window>::SetUp();
        app::clock::set(QDateTime(QDate(2024, 2, 20), QTime(9, 0)));
    }
    void school(QVariantMap values = {}) {
        values.insert(QStringLiteral("GiroNote"), QStringLiteral("請於期限內繳費"));
        seed_school(values);
        for (int i = 1; i <= 9; ++i) seed_item(i, QStringLiteral("費%1").arg(i));
        seed_group(counter_school::kGroup, QStringLiteral("註冊費"));
    }
    // Chooses the collection and lets the timer follow it.
    void choose(Window* w) {
        auto* date = find<QComboBox>(w, QStringLiteral("CBO_TranDay"));
        date->setCurrentIndex(0);
        auto* group = find<ui::RefillComboBox>(w, QStringLiteral("CBO_GrpID"));
        group->refill();
        group->setCurrentIndex(0);
        run_timers();
    }
    void deadline(Window* w, const char* prefix, const QString& y, const QString& m, const QString& d) {
        const QString p = QLatin1String(prefix);
        find<QLineEdit>(w, QStringLiteral("Txt_year") + p)->setText(y);
        find<QComboBox>(w, QStringLiteral("CBO_mm") + p)->setEditText(m);
        find<QComboBox>(w, QStringLiteral("CBO_dd") + p)->setEditText(d);
    }
    QStringList shown() {
        QStringList t;
        for (const auto& s : dialogs::script::shown()) t << s.text;
        return t;
    }
    int locked() { return this->rows(QStringLiteral("select * from KIV8_Payment where lock_data = '1'")).size(); }
};

}  // namespace kiv::test
