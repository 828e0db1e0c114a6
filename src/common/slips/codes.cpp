/*
 * Derives every payment code and payer text of one slip from a single CodeInput, holding no state
 * between calls. The steps in make_codes depend on their order: the base string feeds the payer
 * code, the postal barcode and the write-off number, the postal barcode supplies store segment 2,
 * and segment 3 is computed over the first two segments.
 */
#include "slips/codes.h"

#include "text/barcodes.h"
#include "text/check_digits.h"
#include "text/roc_date.h"

namespace kiv::slips {
namespace {

const QChar kCr(13);

bool has_store_section(const CodeInput& in) { return in.unitno.trimmed() != QLatin1String("0000") && in.use_cvs; }

// A unit code of "0000" or one beginning with "8" pays through "郵局代收款".
bool remitter_unit(const QString& unit) { return unit == QLatin1String("0000") || unit.startsWith(QLatin1Char('8')); }

}  // namespace

QString group_of_four(const QString& code) {
    return code.mid(0, 4) + u'-' + code.mid(4, 4) + u'-' + code.mid(8, 4) + u'-' + code.mid(12, 4);
}

SlipCodes make_codes(const CodeInput& in) {
    SlipCodes c;
    const QString unit = in.unitno.trimmed();
    const QString prefix = in.use_post_deadline ? text::roc_date7(in.post_deadline) : QString();
    const QString day = text::mmdd_julian(text::month_day(in.tranday));
    // The group is padded to at least two digits, so 3 becomes "03".
    c.base = QStringLiteral("7") + unit + in.stdid.trimmed() + day + QStringLiteral("%1").arg(in.grpid, 2, 10, QLatin1Char('0'));
    // Only the first 15 characters enter the payer code, while the postal barcode and write-off
    // number use the whole base.
    const QString first15 = c.base.left(15);
    c.payer_code = first15 + text::chk_digit(first15);
    c.remitter_text = group_of_four(c.payer_code);
    c.mailid = u'*' + prefix + c.base + text::chk_digit(QString(prefix + c.base)) + u'*';

    if (in.check_gatm) {
        // Here the leading 7 becomes 6 and the check code also covers the amount, so another total
        // gives another number.
        const QString six = QStringLiteral("6") + c.base.mid(1);
        c.writeoff = six + text::chk_code(six, qint32(in.total));
    } else {
        c.writeoff = c.base + text::chk_digit2(c.base);
    }
    c.writeoff_text = group_of_four(c.writeoff);

    if (remitter_unit(unit)) {
        if (!in.hide_remitter) {
            // A negative fee counts as none; a total of 3000 with a fee of 20 asks for 3020.
            const qint64 atm = in.atm_fee > 0 ? in.atm_fee : 0;
            c.atm_section = QStringLiteral("以ATM「郵局代收款」功能繳款:") + kCr + QStringLiteral(" (金額含手續費)") + kCr +
                            QStringLiteral("寄款人代號: ") + c.remitter_text + kCr + QStringLiteral("輸入金額:  ") +
                            QString::number(in.total + atm) + kCr;
        }
    } else {
        c.atm_section = QStringLiteral("以ATM「一般繳費」功能繳款 :") + kCr + QStringLiteral("銷帳編號: ") + c.writeoff_text +
                        kCr + QStringLiteral("輸入金額:  ") + QString::number(in.total) + kCr;
    }

    c.totalamt1 = u'*' + QString::number(in.total + in.counter_fee) + u'*';

    if (has_store_section(in)) {
        const QString seg1 = text::make_barcode1(in.store_deadline, in.store_item.trimmed()).toUpper();
        // Both cuts leave out the asterisks. In a 25-character text the leading cut takes
        // positions 1 to 16, the other 8 to 23, which skips a seven-character deadline.
        const QString seg2 = c.mailid.size() < 18  ? QStringLiteral("ERROR")
                             : in.store_code_leads ? c.mailid.mid(1, 16).toUpper()
                                                   : c.mailid.mid(c.mailid.size() - 17, 16).toUpper();
        const QString seg3 = text::make_barcode3(seg1, seg2, qint32(in.total));
        c.cvs_barcode1 = u'*' + seg1 + u'*';
        c.cvs_barcode2 = u'*' + seg2 + u'*';
        c.cvs_barcode3 = u'*' + seg3 + u'*';
        c.cvs_memo1 = QStringLiteral("便利商店代收專用區 : ") + in.store_name.trimmed();
        c.cvs_memo2 = QStringLiteral("需全額繳費");
        if (in.store_fee > 0)
            c.cvs_memo2 += QStringLiteral(",另自付手續費  ") + QString::number(in.store_fee) + QStringLiteral("元");
    }
    return c;
}

}  // namespace kiv::slips
