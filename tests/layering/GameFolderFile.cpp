// A source of one game folder as the Layering_* tests compile it, with that
// folder's include path. TK_PROBE_HEADER names a header of another game
// folder: one of a folder it links must compile, and one of a folder above
// it (or beside it, unlinked) must stop with the layering message.

#define TK_QUOTE(x) #x
#define TK_HEADER(x) TK_QUOTE(x)
#include TK_HEADER(TK_PROBE_HEADER)

namespace tk::probe {

int GameFolderProbe() { return 0; }

} // namespace tk::probe
