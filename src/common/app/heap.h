#pragma once
// The heap kept in place while pages are drawn. A PDF or print job takes and
// gives back blocks of a few hundred kilobytes for every page (page streams,
// their compression); with the allocator's defaults each one goes back to the
// system and comes again as fresh zeroed pages, which cost the job about as
// much as the drawing itself.

namespace kiv::app {

// Once per process: large blocks stay on the heap and its top is not trimmed.
void hold_heap_for_pages();

}  // namespace kiv::app
