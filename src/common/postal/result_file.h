#pragma once
// The transfer result file the post office returns: the media layout with its
// result fields filled in, read back line by line. Amounts are kept in whole
// cents so that sums and comparisons stay exact.

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

namespace kiv::postal {

// Lines shorter than this are neither records nor errors (blank lines, an end mark).
inline constexpr int kShortestResultLine = 11;

// "56789.0" for 5678900 cents, "120.05" for 12005, "120.50" for 12050.
QString result_amount_text(qint64 cents);
// Whole yuan of an amount in cents, halves to the even number.
qint64 round_to_yuan(qint64 cents);

struct ResultDetail {
    std::optional<QDate> date;    // 10-16 (7 digits) or 10-15 (6 digits when 17-19 are not blank)
    std::optional<qint64> cents;  // 44-52 yuan, 53-54 hundredths; nullopt when not a number
    QString account;              // 20-33
    QString payer_id;             // 34-43
    bool merged = false;          // 61 is "1"
    QString std_id;               // 65-69
    QString grp_id;               // 70-71
    std::optional<int> group;     // grp_id as a number
    QString fail;                 // 79-80; empty when credited
    bool usable() const { return date && cents && group; }
};

struct ResultTrailer {
    std::optional<qint64> total_cents;  // 27-37, 38-39
    qint64 done_count = 0;              // 56-62
    std::optional<qint64> done_cents;   // 63-73, 74-75
};

ResultDetail read_result_detail(QStringView line);
ResultTrailer read_result_trailer(QStringView line);

}  // namespace kiv::postal
