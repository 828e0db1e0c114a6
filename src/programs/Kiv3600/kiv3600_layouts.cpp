#include "kiv3600_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv3600_layouts() { Q_INIT_RESOURCE(kiv3600_layouts); }

namespace kiv::p3600 {
namespace {

using namespace report::forms;
using slip::labels;

// All items: the second part shows the first signatory set, the third the
// second set while the school uses it.
SlipSetup all_items(const step::Account& account, bool store_section) {
    return slip::all_items(account, step::Seals{report::two_block_seals()}, slip::counter_slip_deadlines(false, store_section))
           << slip::two_part_signatories() << slip::two_part_titles();
}

// Item split, four receipts.
SlipSetup split(const step::Account& account, bool store_section) {
    return slip::split(account, slip::counter_slip_deadlines(true, store_section))
           << slip::four_part_signatories() << slip::four_part_titles();
}

// Three receipts, first signatory set only, one deadline and no counter deadline.
SlipSetup r2() {
    step::Titles titles;
    titles.heading = labels({"Label21", "Label51", "Label104"});
    titles.second = labels({"Label31"});
    titles.third = labels({"Label74", "Label113"});
    titles.default_second = QStringLiteral("第二聯學生註冊聯︵送交學校︶");
    titles.default_third = QStringLiteral("第三聯學生收執聯");
    return {slip::boxed_account(),
            step::YearTerm{labels({"Label67", "Label52", "Label105"}), labels({"Label69", "Label53", "Label106"})},
            step::BandTitles{labels({"Label22", "Label70"}), labels({"Label39", "Label111"})},
            step::Seals{report::three_row_seals()},
            step::FeeBasis{labels({"Label71", "Label72", "Label112"})},
            payment_deadline(slip::store_column()),
            step::Names{labels({"Label82", "Label54", "Label107"}), labels({"Label114"})},
            step::SignatoryTitles{{labels({"Label35", "Label92", "Label122"}), labels({"Label36", "Label93", "Label123"}),
                                   labels({"Label37", "Label94", "Label124"})},
                                  {}},
            titles};
}

}  // namespace

SlipSetup slip_setup(const QString& name) {
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Kiv3600R1")) return all_items(slip::boxed_account(), false);
    if (is("Kiv3600R2")) return r2();
    if (is("Kiv3600R3")) return all_items(slip::one_line_account(), true);
    if (is("Kiv3600R4")) return split(slip::boxed_account(), false);
    if (is("Kiv3600R5")) return split(slip::one_line_account(), true);
    return {};
}

db::Read<report::Report> open_slip(const QString& name, const SlipSetupContext& context) {
    init_kiv3600_layouts();
    return report::forms::open_slip(name, slip_setup(name), context);
}

}  // namespace kiv::p3600
