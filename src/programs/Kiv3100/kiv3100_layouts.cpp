#include "kiv3100_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv3100_layouts() { Q_INIT_RESOURCE(kiv3100_layouts); }

namespace kiv::p3100 {
namespace {

using namespace report::forms;

// Three parts: the school name and account name are bound fields; "學期收費"
// is printed before the title word.
SlipSetup r1() {
    step::Titles titles = slip::two_part_titles();
    titles.heading = slip::labels({"Label117", "Label118"});
    titles.word_only = true;
    return {slip::boxed_account(), slip::two_part_signatories(), titles};
}

SlipSetup r3() {
    return {slip::one_line_account(), slip::two_part_signatories(), slip::two_part_names(), slip::two_part_titles()};
}

// Itemized: the receipts with a remarks column keep the first signatory set,
// the itemized ones take the second while the school uses it.
SlipSetup itemized(const step::Account& account) {
    return {account, slip::four_part_names(), slip::four_part_signatories(), slip::four_part_titles()};
}

}  // namespace

SlipSetup template_setup(const QString& name) {
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Kiv3100R1")) return r1();
    if (is("Kiv3100R3")) return r3();
    if (is("Kiv3100R4")) return itemized(slip::boxed_account());
    if (is("Kiv3100R5")) return itemized(slip::one_line_account());
    return {};
}

db::Read<report::Report> open_template(const QString& name, const QVariantMap& school) {
    init_kiv3100_layouts();
    return report::forms::open_slip(name, template_setup(name), SlipSetupContext::of_school(school));
}

}  // namespace kiv::p3100
