#include "kiv2900_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv2900_layouts() { Q_INIT_RESOURCE(kiv2900_layouts); }

namespace kiv::p2900 {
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

const DeadlineLabels kDeadlineLabels = {QStringLiteral("Label79"), QStringLiteral("Label80"), QStringLiteral("Label81"),
                                        QStringLiteral("Label87"), QStringLiteral("Label88"), QStringLiteral("Label89"),
                                        QStringLiteral("Label90")};

// One payment deadline down the right edge of the slip.
const step::Deadline kDeadline{QStringLiteral("Deadline"), QStringLiteral("繳費期限 ："), kDeadlineLabels};

const step::Account kBoxedAccount{kDigitBoxes, {}, QStringLiteral("Label10")};
const step::Account kOneLineAccount{{}, QStringLiteral("Label32"), QStringLiteral("Label10")};

// All items: two receipt parts.
step::YearTerm two_part_year() { return {labels({"Label67", "Label68"}), labels({"Label69", "Label70"})}; }
step::FeeBasis two_part_basis() { return {labels({"Label71", "Label72"})}; }
step::Names two_part_names() { return {labels({"Label82", "Label83"}), labels({"Label114"})}; }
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

// Item split: four receipt parts, group 1 above, group 2 below.
step::YearTerm four_part_year() {
    return {labels({"Label67", "Label142", "Label52", "Label105"}), labels({"Label69", "Label143", "Label53", "Label106"})};
}
step::BandTitles band_titles() { return {labels({"Label70", "Label111"}), labels({"Label22", "Label39"})}; }
step::FeeBasis four_part_basis() { return {labels({"Label71", "Label145", "Label72", "Label112"})}; }
step::Names four_part_names() { return {labels({"Label82", "Label54", "Label107", "Label144"}), labels({"Label114"})}; }
step::SignatoryTitles four_part_titles() {
    return {{labels({"Label92", "Label33"}), labels({"Label93", "Label98"}), labels({"Label94", "Label128"})},
            {labels({"Label122", "Label35"}), labels({"Label123", "Label36"}), labels({"Label124", "Label37"})}};
}
step::Titles four_part_part_titles() {
    step::Titles t;
    t.heading = labels({"Label51", "Label104", "Label138", "Label21"});
    t.second = labels({"Label31", "Label30"});
    t.third = labels({"Label113", "Label74"});
    t.default_second = QStringLiteral("第二聯學生註冊聯︵送交學校︶");
    t.default_third = QStringLiteral("第三聯學生收執聯");
    return t;
}

SlipSetup r1() {
    return {kBoxedAccount,
            two_part_year(),
            step::Seals{report::two_block_seals()},
            two_part_basis(),
            kDeadline,
            two_part_names(),
            two_part_titles(),
            two_part_part_titles()};
}
// Pre-printed stock: the first signatory set on both parts, from the print row.
SlipSetup r6() {
    return {kBoxedAccount,    two_part_year(), step::Seals{report::overlay_seals(), true},
            two_part_basis(), kDeadline,       two_part_names()};
}
SlipSetup r3() {
    return {kOneLineAccount,  two_part_year(),       step::Seals{report::two_block_seals()},
            two_part_basis(), two_part_titles(),     kDeadline,
            two_part_names(), two_part_part_titles()};
}
SlipSetup r7() {
    return {kOneLineAccount,  two_part_year(), step::Seals{report::two_block_seals()},
            two_part_basis(), kDeadline,       two_part_names()};
}
SlipSetup split(const step::Account& account, bool plain) {
    SlipSetup s{account,           four_part_year(), band_titles(),    step::Seals{report::four_block_seals()},
                four_part_basis(), kDeadline,        four_part_names()};
    if (plain) s << four_part_titles() << four_part_part_titles();
    return s;
}

}  // namespace

const QStringList& slip_layouts() {
    static const QStringList names{QStringLiteral("Kiv2900R1"), QStringLiteral("Kiv2900R2"), QStringLiteral("Kiv2900R3"),
                                   QStringLiteral("Kiv2900R4"), QStringLiteral("Kiv2900R6"), QStringLiteral("Kiv2900R7"),
                                   QStringLiteral("Kiv2900R8"), QStringLiteral("Kiv2900R9")};
    return names;
}

SlipSetup slip_setup(const QString& name) {
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Kiv2900R1")) return r1();
    if (is("Kiv2900R3")) return r3();
    if (is("Kiv2900R6")) return r6();
    if (is("Kiv2900R7")) return r7();
    if (is("Kiv2900R4")) return split(kBoxedAccount, true);
    if (is("Kiv2900R8")) return split(kBoxedAccount, false);
    if (is("Kiv2900R2")) return split(kOneLineAccount, true);
    if (is("Kiv2900R9")) return split(kOneLineAccount, false);
    return {};
}

std::optional<report::Report> open_slip(const QString& name, const SlipSetupContext& context, QString* error, QWidget* parent) {
    init_kiv2900_layouts();
    const SlipSetup steps = slip_setup(name);
    if (steps.isEmpty()) {
        if (error) *error = QStringLiteral("no set-up for ") + name;
        return std::nullopt;
    }
    return report::forms::open_slip(name, steps, context, error, parent);
}

}  // namespace kiv::p2900
