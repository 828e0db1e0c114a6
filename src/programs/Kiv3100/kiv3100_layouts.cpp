#include "kiv3100_layouts.h"

// The layouts are compiled into the program's static library, which drops an
// unreferenced resource object; registered before the first open.
static void init_kiv3100_layouts() { Q_INIT_RESOURCE(kiv3100_layouts); }

namespace kiv::p3100 {
namespace {

using namespace report::forms;

QStringList labels(std::initializer_list<const char*> names) {
    QStringList l;
    for (const char* n : names) l.append(QLatin1String(n));
    return l;
}

const QStringList kDigitBoxes = labels({"Label19", "Label50", "Label57", "Label58", "Label59", "Label60", "Label61", "Label62"});

// Three parts: the school name and account name are bound fields; "學期收費"
// is printed before the title word.
SlipSetup r1() {
    step::Titles titles;
    titles.heading = labels({"Label117", "Label118"});
    titles.word_only = true;
    titles.second = labels({"Label119"});
    titles.third = labels({"Label120"});
    return {step::Account{kDigitBoxes, {}, QStringLiteral("Label10")},
            step::SignatoryTitles{{labels({"Label35"}), labels({"Label36"}), labels({"Label37"})},
                                  {labels({"Label51"}), labels({"Label52"}), labels({"Label53"})}},
            titles};
}

SlipSetup r3() {
    step::Titles titles;
    titles.heading = labels({"Label21", "Label39"});
    titles.second = labels({"Label119"});
    titles.third = labels({"Label120"});
    return {step::Account{{}, QStringLiteral("Label32"), QStringLiteral("Label10")},
            step::SignatoryTitles{{labels({"Label35"}), labels({"Label36"}), labels({"Label37"})},
                                  {labels({"Label51"}), labels({"Label52"}), labels({"Label53"})}},
            step::Names{labels({"Label82", "Label83"}), labels({"Label114"})}, titles};
}

// Itemized: the receipts with a remarks column keep the first signatory set,
// the itemized ones take the second while the school uses it.
SlipSetup itemized(const step::Account& account) {
    step::Titles titles;
    titles.heading = labels({"Label21", "Label51", "Label104", "Label138"});
    titles.second = labels({"Label31", "Label30"});
    titles.third = labels({"Label74", "Label113"});
    titles.default_second = QStringLiteral("第二聯學生註冊聯︵送交學校︶");
    titles.default_third = QStringLiteral("第三聯學生收執聯");
    return {account, step::Names{labels({"Label82", "Label54", "Label107", "Label144"}), labels({"Label114"})},
            step::SignatoryTitles{
                {labels({"Label92", "Label33"}), labels({"Label93", "Label98"}), labels({"Label94", "Label128"})}, {}},
            step::SignatoryTitles{
                {}, {labels({"Label122", "Label35"}), labels({"Label123", "Label36"}), labels({"Label124", "Label37"})}},
            titles};
}

}  // namespace

SlipSetup template_setup(const QString& name) {
    auto is = [&](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (is("Kiv3100R1")) return r1();
    if (is("Kiv3100R3")) return r3();
    if (is("Kiv3100R4")) return itemized(step::Account{kDigitBoxes, {}, QStringLiteral("Label10")});
    if (is("Kiv3100R5")) return itemized(step::Account{{}, QStringLiteral("Label32"), QStringLiteral("Label10")});
    return {};
}

std::optional<report::Report> open_template(const QString& name, const QVariantMap& school, QString* error) {
    init_kiv3100_layouts();
    const SlipSetup steps = template_setup(name);
    if (steps.isEmpty()) {
        if (error) *error = QStringLiteral("no set-up for ") + name;
        return std::nullopt;
    }
    return report::forms::open_slip(name, steps, SlipSetupContext::of_school(school), error);
}

}  // namespace kiv::p3100
