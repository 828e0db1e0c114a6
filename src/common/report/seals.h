#pragma once
// Signatory marks and the small official seal on deposit slips. The school
// row's print_select chooses plain names ("1" and anything else), red name
// stamps drawn as text ("2") or seal pictures ("3"); mast_pic5 adds the small
// official seal picture.

#include "report/report.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>

namespace kiv::report {

// A note the window shows and the run goes on (the small seal not found); a
// core has no window, so the window hands one in. Unset: nothing is shown.
using Notify = std::function<void(const QString& text)>;

// Three signatory places of one receipt part: labels and images for the
// first, second and third signatory.
struct SealBlock {
    std::array<QString, 3> labels;
    std::array<QString, 3> images;
    bool second_set = false;       // shows the second signatory set when IsUseSubTitle is true
    std::optional<int> stamp_top;  // this block's stamps move here (else the placement's)
};

struct SealPlacement {
    QList<SealBlock> blocks;
    QList<QString> small_seal;
    std::optional<int> stamp_top;  // name stamps move to this top, or keep the layout's
    // The small seal's file is looked for first, and a missing one is told and
    // hidden; without the test a missing file fails like any picture.
    bool test_small_seal = true;
};

// Kiv3600R1, Kiv3600R3 and the other slips with two receipt parts.
SealPlacement two_block_seals();
// The item-split slips with four receipt parts.
SealPlacement four_block_seals();
// The overlay slips on pre-printed stock: the main set on both parts, the small
// seal loaded without a test (the print run tested it).
SealPlacement overlay_seals();
// Kiv3600R2: three rows of signatories, stamps at 10020 and 15356, the small
// seal three times, loaded without a test.
SealPlacement three_row_seals();

// A name stamp's text: two characters stack with a carriage return; three
// become c3 c1 "印" c2 and four c3 c1 c4 c2, read as a seal is read; any other
// length is unchanged. The name comes trimmed.
QString stamp_text(const QString& name);

// Fills the signatory labels and images and the small seal from the school row.
// A missing small seal file is told through notify ("找不到小官章檔案路徑" and
// the path) and hides the seal; a signatory picture that cannot be loaded fails with its text.
db::Outcome place_seals(Report& report, const QVariantMap& school, const SealPlacement& placement, const Notify& notify = {});

}  // namespace kiv::report
