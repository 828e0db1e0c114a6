#include "kiv3600_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv3600_layouts() { Q_INIT_RESOURCE(kiv3600_layouts); }

namespace kiv::p3600 {
namespace {

using namespace report::forms;

const QStringList kDigitBoxes = {QStringLiteral("Label19"), QStringLiteral("Label50"), QStringLiteral("Label57"),
                                 QStringLiteral("Label58"), QStringLiteral("Label59"), QStringLiteral("Label60"),
                                 QStringLiteral("Label61"), QStringLiteral("Label62")};

QStringList labels(std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names) l.append(QLatin1String(n));
    return l;
}

DeadlineLabels column(std::initializer_list<const char*> names) {
    DeadlineLabels d;
    int i = 0;
    for (const char* n : names) d[i++] = QLatin1String(n);
    return d;
}

const DeadlineLabels kStoreDeadline = column({"Label79", "Label80", "Label81", "Label87", "Label88", "Label89", "Label90"});

// All items: the second part shows the first signatory set, the third the
// second set while the school uses it.
step::SignatoryTitles two_part_titles() {
    return {{labels({"Label35"}), labels({"Label36"}), labels({"Label37"})},
            {labels({"Label51"}), labels({"Label52"}), labels({"Label53"})}};
}

step::Titles two_part_part_titles() {
    step::Titles t;
    t.heading = labels({"Label21", "Label39"});
    t.second = labels({"Label119"});
    t.third = labels({"Label120"});
    return t;
}

SlipSetup r1() {
    return {step::Account{kDigitBoxes, {}, QStringLiteral("Label10")},
            step::YearTerm{labels({"Label67", "Label68"}), labels({"Label69", "Label70"})},
            step::Seals{report::two_block_seals()},
            step::FeeBasis{labels({"Label71", "Label72"})},
            store_deadline(kStoreDeadline),
            counter_deadline(column({"Label31", "Label47", "Label66", "Label91", "Label92", "Label93", "Label94"})),
            step::Names{labels({"Label82", "Label83"}), labels({"Label114"})},
            two_part_titles(),
            two_part_part_titles()};
}

SlipSetup r3() {
    return {step::Account{{}, QStringLiteral("Label32"), QStringLiteral("Label10")},
            step::YearTerm{labels({"Label67", "Label68"}), labels({"Label69", "Label70"})},
            step::Seals{report::two_block_seals()},
            step::FeeBasis{labels({"Label71", "Label72"})},
            two_part_titles(),
            store_deadline(kStoreDeadline),
            counter_deadline(column({"Label1", "Label2", "Label16", "Label17", "Label19", "Label47", "Label48"})),
            step::Names{labels({"Label82", "Label83"}), labels({"Label114"})},
            two_part_part_titles()};
}

// Item split, four receipts: each in the order lower third, lower second,
// upper second, upper third part.
SlipSetup split(const step::Account& account, const DeadlineLabels& counter) {
    step::Titles titles;
    titles.heading = labels({"Label21", "Label51", "Label104", "Label138"});
    titles.second = labels({"Label31", "Label30"});
    titles.third = labels({"Label74", "Label113"});
    titles.default_second = QStringLiteral("第二聯學生註冊聯︵送交學校︶");
    titles.default_third = QStringLiteral("第三聯學生收執聯");
    return {account,
            step::YearTerm{labels({"Label67", "Label142", "Label52", "Label105"}),
                           labels({"Label69", "Label143", "Label53", "Label106"})},
            // the first group's title on the upper pair
            step::BandTitles{labels({"Label70", "Label111"}), labels({"Label22", "Label39"})},
            step::Seals{report::four_block_seals()}, step::FeeBasis{labels({"Label71", "Label145", "Label72", "Label112"})},
            store_deadline(kStoreDeadline), counter_deadline(counter),
            step::Names{labels({"Label82", "Label54", "Label107", "Label144"}), labels({"Label114"})},
            step::SignatoryTitles{
                {labels({"Label92", "Label33"}), labels({"Label93", "Label98"}), labels({"Label94", "Label128"})},
                {labels({"Label122", "Label35"}), labels({"Label123", "Label36"}), labels({"Label124", "Label37"})}},
            titles};
}

// Three receipts, first signatory set only, one deadline and no counter deadline.
SlipSetup r2() {
    step::Titles titles;
    titles.heading = labels({"Label21", "Label51", "Label104"});
    titles.second = labels({"Label31"});
    titles.third = labels({"Label74", "Label113"});
    titles.default_second = QStringLiteral("第二聯學生註冊聯︵送交學校︶");
    titles.default_third = QStringLiteral("第三聯學生收執聯");
    return {step::Account{kDigitBoxes, {}, QStringLiteral("Label10")},
            step::YearTerm{labels({"Label67", "Label52", "Label105"}), labels({"Label69", "Label53", "Label106"})},
            step::BandTitles{labels({"Label22", "Label70"}), labels({"Label39", "Label111"})},
            step::Seals{report::three_row_seals()},
            step::FeeBasis{labels({"Label71", "Label72", "Label112"})},
            step::Deadline{QStringLiteral("Deadline"), QStringLiteral("繳費期限 ："), kStoreDeadline},
            step::Names{labels({"Label82", "Label54", "Label107"}), labels({"Label114"})},
            step::SignatoryTitles{{labels({"Label35", "Label92", "Label122"}), labels({"Label36", "Label93", "Label123"}),
                                   labels({"Label37", "Label94", "Label124"})},
                                  {}},
            titles};
}

}  // namespace

SlipSetup slip_setup(const QString& name) {
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Kiv3600R1")) return r1();
    if (is("Kiv3600R2")) return r2();
    if (is("Kiv3600R3")) return r3();
    if (is("Kiv3600R4"))
        return split(step::Account{kDigitBoxes, {}, QStringLiteral("Label10")},
                     column({"Label152", "Label146", "Label147", "Label148", "Label149", "Label150", "Label151"}));
    if (is("Kiv3600R5"))
        return split(step::Account{{}, QStringLiteral("Label32"), QStringLiteral("Label10")},
                     column({"Label1", "Label16", "Label17", "Label19", "Label48", "Label50", "Label56"}));
    return {};
}

std::optional<report::Report> open_slip(const QString& name, const SlipSetupContext& context, QString* error, QWidget* parent) {
    init_kiv3600_layouts();
    const SlipSetup steps = slip_setup(name);
    if (steps.isEmpty()) {
        if (error) *error = QStringLiteral("no set-up for ") + name;
        return std::nullopt;
    }
    return report::forms::open_slip(name, steps, context, error, parent);
}

}  // namespace kiv::p3600
