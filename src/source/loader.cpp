// Source loader (first version: empty store).
#include "source/store.h"

namespace source {

Segment* store_head = nullptr;

void load_source() {}
bool open_include(const char*) { return false; }
const char* reading_file_name() { return ""; }
bool is_identifier(std::string_view) { return false; }

}  // namespace source
