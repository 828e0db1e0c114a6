/*
 * Turns the results of claiming and removing database copies into endings; fault() is asked only
 * when no running claim is reported.
 */
#include "app/copy_claim.h"

namespace kiv::app {

Ending claim_refusal(const db::CopyClaim& claim) {
    if (claim.running()) return Ending::refusal(db::running_text(*claim.running()), Ending::Box::Information);
    return Ending::failed_with(claim.fault().description);
}

Ending removal_ending(const db::Outcome& removed) {
    return removed ? Ending::silent() : Ending::failed_with(removed.description);
}

}  // namespace kiv::app
