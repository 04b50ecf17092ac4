// The keys of the page's address: "#keys=Left*3,Up*2", in the --keys syntax
// and read by the same parser. The page hands the list over before the
// program starts, takes its codes one at a time ahead of the keys pressed
// on the page, and asks for the codes the program has read so far, folded
// into such a list, to keep its address current. The page calls the C
// functions below (exported from the module, see web/page.js).
#pragma once

#include <cstdint>

// Watches getch() for the codes the program reads; main() calls it before
// the program starts.
void StartKeyLog();

// At a key, the address's codes before the last that comes ahead of an Esc
// or the list's end: applied as their turns would (a view depends on the
// view's numbers alone, which only the keys change) without their views
// being drawn, and logged as read. So a link of a hundred thousand keys
// opens at once on its view. The number of views passed over.
std::uint64_t PassOverLinkedKeys();

extern "C" {
// Takes the address's key list, Length bytes of UTF-8 (a NUL among them
// is refused as any other byte that names no key). Returns 1, or 0 when it
// is not a key list (or more codes than the page replays), with the reason
// in shadowcube_link_error().
int shadowcube_link_keys(const char* List, int Length);
const char* shadowcube_link_error();
// The next code of the address's list, or -1 once it is used up.
int shadowcube_linked_key();
// The codes the program has read so far, as a key list.
const char* shadowcube_keys_read();
}
