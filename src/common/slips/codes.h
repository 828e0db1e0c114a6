#pragma once
// The codes a counter deposit slip carries for each way of paying: the payer
// code (remitter code at a post-office ATM), the postal barcode, the ATM
// write-off number, the amount barcode and the three convenience-store
// segments, with the texts that tell the payer how to use them.

#include <QDate>
#include <QString>

namespace kiv::slips {

// What the codes of one slip are made of.
struct CodeInput {
    QString unitno;       // the school's ATM unit code; "0000" when it has none
    QString stdid;        // the student id
    QDate tranday;        // the collection date
    qint64 grpid = 0;     // the fee group
    QDate post_deadline;  // printed before the postal barcode when use_post_deadline
    bool use_post_deadline = false;
    bool check_gatm = false;  // the write-off number ends in a check code over number and amount
    bool use_cvs = false;     // the school collects through convenience stores
    QDate store_deadline;
    QString store_name;             // CVSName
    QString store_item;             // the payment's CVSItem
    qint64 store_fee = 0;           // paid by the payer at the store
    qint64 atm_fee = 0;             // added to the amount keyed at the ATM ("郵局代收款")
    qint64 total = 0;               // the student's total of items
    qint64 counter_fee = 0;         // added to the amount due at the counter
    bool hide_remitter = false;     // Chk_net: no "郵局代收款" section
    bool store_code_leads = false;  // store segment 2 from the start of the postal barcode
};

struct SlipCodes {
    QString base;                                      // "7", unit, student, day of year, group (15 characters usually)
    QString payer_code;                                // 16 digits
    QString remitter_text;                             // "7000-0203-1806-1034"
    QString mailid;                                    // postal barcode text between "*"
    QString writeoff;                                  // write-off number
    QString writeoff_text;                             // grouped like the remitter code
    QString atm_section;                               // the ATM lines of the notes, each ended by a carriage return
    QString totalamt1;                                 // amount barcode "*3020*"
    QString cvs_barcode1, cvs_barcode2, cvs_barcode3;  // each between "*"; empty without a store section
    QString cvs_memo1, cvs_memo2;
};

// "7531-0104-2524-5077": characters 1-4, 5-8, 9-12 and 13-16 joined by "-".
QString group_of_four(const QString& code);

// Every code of one slip.
SlipCodes make_codes(const CodeInput& in);

}  // namespace kiv::slips
