// Amounts stand against the right edge in every grid of the suite, as the
// office reads a column of figures.

#include "KIV1500F1.h"
#include "KIV2300F1.h"
#include "KIV2320F1.h"
#include "KIV4100F1.h"
#include "KIV_StatalF1.h"

#include "support/scenario.h"
#include "support/seed.h"
#include "ui/code_grid.h"

#include <functional>

using namespace kiv;

namespace {

// Opens a handful of windows in turn and checks that grid columns whose header speaks of money
// carry the amount flag. The case table supplies a way to open the window and a floor for the
// number of such columns; the loop opens it, walks the grids found under the window and tests the
// visible columns picked out by header text. The using declaration makes the inherited open
// callable from the lambdas, which stand outside the class.
class AmountColumns : public test::Scenario {
public:
    using Scenario::open;
};

bool names_an_amount(const QString& header) {
    for (const char* word : {"金額", "手續費", "差額"})
        if (header.contains(QString::fromUtf8(word))) return true;
    return false;
}

TEST_F(AmountColumns, EveryGridShowsItsAmountsAgainstTheRightEdge) {
    test::seed_school();
    // The null pointer carries a type and is not dereferenced: opens((p1500::KIV1500F1*)nullptr)
    // deduces W as KIV1500F1.
    auto opens = [](auto* tag) {
        using W = std::remove_pointer_t<decltype(tag)>;
        return [](AmountColumns& s) { s.open<W>(); };
    };
    struct Case {
        const char* what;
        std::function<void(AmountColumns&)> open;
        int amounts;  // amount columns its grids show
    };
    const Case cases[] = {
        {"1500", opens((p1500::KIV1500F1*)nullptr), 2},        {"2300", opens((p2300::KIV2300F1*)nullptr), 1},
        {"2320", opens((p2320::KIV2320F1*)nullptr), 1},        {"4100", opens((p4100::KIV4100F1*)nullptr), 3},
        {"Statal", opens((pstatal::KIV_StatalF1*)nullptr), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open(*this);
        int amounts = 0;
        for (ui::CodeGrid* grid : window->findChildren<ui::CodeGrid*>()) {
            const ui::GridModel* m = grid->grid();
            for (int col = 0; col < m->columnCount(); ++col) {
                const ui::GridColumn& g = m->column(col);
                if (g.hidden || !names_an_amount(g.header)) continue;
                ++amounts;
                EXPECT_TRUE(g.amount) << grid->objectName().toStdString() << " " << g.header.toStdString();
            }
        }
        // Without this floor a window with no grid, or with reworded headers, would pass with
        // nothing checked.
        EXPECT_GE(amounts, c.amounts);
    }
}

}  // namespace
