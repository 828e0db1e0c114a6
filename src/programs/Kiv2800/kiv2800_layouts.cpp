#include "kiv2800_layouts.h"

// The layouts are compiled into the program's static library; a static library
// drops an unreferenced resource object, so it is registered before first use.
static void init_receipt_layouts() { Q_INIT_RESOURCE(kiv2800_layouts); }

namespace kiv::p2800 {

using namespace report::forms;

SetupResult setup_kiv2800r1(report::Report& r, const ReceiptContext& cx) {
    SignatoryMarks marks;
    marks.names = first_signatory_names(QStringLiteral("Label34"), QStringLiteral("Label35"), QStringLiteral("Label36"));
    marks.pictures = first_signatory_pictures(QStringLiteral("Image1"), QStringLiteral("Image2"), QStringLiteral("Image3"));
    marks.stamp_picture = {QStringLiteral("Image4"), QStringLiteral("mast_pic4")};
    marks.stamp_box = {QStringLiteral("Line28"),  QStringLiteral("Line29"),  QStringLiteral("Line30"),
                       QStringLiteral("Line31"),  QStringLiteral("Line32"),  QStringLiteral("Line33"),
                       QStringLiteral("Label37"), QStringLiteral("Label38"), QStringLiteral("Label39")};
    marks.stamp_date = StampDate{QStringLiteral("Label38"), QStringLiteral("Text118")};
    marks.seal_top = 7140;

    ReceiptSetup s(r, cx);
    s.collection_date_captions(QStringLiteral("Label12"), QStringLiteral("Label38"))
        .date_switch_head({QStringLiteral("Label12"), QStringLiteral("Label19"), QStringLiteral("Text39")})
        .school_captions({{QStringLiteral("Label1"), QStringLiteral("SchName")},
                          {QStringLiteral("Label4"), QStringLiteral("Term")},
                          {QStringLiteral("Label2"), QStringLiteral("Annual")},
                          {QStringLiteral("Label10"), QStringLiteral("PayBasis")}})
        .signatory_marks(marks)
        .collection_stamp(QStringLiteral("Label37"))
        .signatory_titles({{QStringLiteral("Label30"), QStringLiteral("mast1")},
                           {QStringLiteral("Label31"), QStringLiteral("mast2")},
                           {QStringLiteral("Label32"), QStringLiteral("mast3")}});
    return finish(s, SetupErrors::Silent);
}

OpenedReceipt open_receipt(const QString& name, const ReceiptContext& cx) {
    init_receipt_layouts();
    OpenedReceipt o;
    using Setup = SetupResult (*)(report::Report&, const ReceiptContext&);
    static const QList<QPair<QString, Setup>> setups = {{QStringLiteral("Kiv2800R1"), &setup_kiv2800r1}};
    Setup setup = nullptr;
    for (const auto& [n, f] : setups)
        if (n.compare(name, Qt::CaseInsensitive) == 0) setup = f;
    if (!setup) {
        o.error = QStringLiteral("no layout ") + name;
        return o;
    }
    QString error;
    auto r = report::Report::open(name, &error);
    if (!r) {
        o.error = error;
        return o;
    }
    const SetupResult res = setup(*r, cx);
    if (!res.print) {
        o.error = res.error;
        return o;
    }
    o.inform = res.inform;
    o.report = std::move(r);
    return o;
}

}  // namespace kiv::p2800
