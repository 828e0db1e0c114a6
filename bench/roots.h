#pragma once
// Roots a benchmark seeds on first use. They are not static objects, which
// would outlive the Qt application; main removes them with remove_roots()
// when the runs are done, so no school database stays behind in /tmp.
#include "support/temp_root.h"

#include <memory>
#include <vector>

namespace kiv::bench {

inline std::vector<std::unique_ptr<test::TempRoot>>& roots() {
    static std::vector<std::unique_ptr<test::TempRoot>> r;
    return r;
}

inline test::TempRoot* new_root() { return roots().emplace_back(std::make_unique<test::TempRoot>()).get(); }

inline void remove_roots() { roots().clear(); }

}  // namespace kiv::bench
